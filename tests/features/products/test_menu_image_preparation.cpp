/*
 * Runs small pictures built in memory through prepareMenuImageForUpload and compares what comes
 * out with expected text. Each photo reaches it either as a path written into a temporary
 * directory or as bytes without a path, because the two routes follow different rules. outcomeOf
 * turns both a result and a ValidationException into one string, so a single table can mix
 * accepted sizes with refusals. Qt Test runs each slot once per row of the _data slot of the same
 * name. Upload names carry the clock's time, so the expected names rely on default-built
 * ManualClock objects giving the same reading.
 */
#include "core/exceptions/app_exception.h"
#include "core/utils/clock.h"
#include "features/products/presentation/menu_image_import/menu_image_preparation.h"
#include "image_bytes.h"
#include "test_registry.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

namespace {

// A picture whose left half is red and right half blue, so its orientation can be read back.
QImage halves(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    // A QImage built from a size starts with undefined pixels, so the whole picture is filled
    // before the left half is painted over.
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
    return image;
}

// The format argument alone picks the encoder, so a test can pair the bytes with a file name that
// contradicts them. A failed encode ends the whole run through qFatal, since no row could mean
// anything without its picture.
QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) qFatal("cannot encode the test picture as %s", format);
    return bytes;
}

// The JPEG with an EXIF orientation of 6 ("turn a quarter clockwise to show"), as a phone writes
// a photo taken sideways; Qt's writer writes no EXIF of its own.
QByteArray withExifOrientation(const QByteArray &jpeg) {
    // These pieces contain zero bytes, so each is built with an explicit length; without one,
    // QByteArray would stop at the first zero. Together they are 6 + 8 + 2 + 12 + 4 = 32 bytes.
    const QByteArray exif = QByteArray("Exif\0\0", 6) + QByteArray("MM\0\x2A\0\0\0\x08", 8) + QByteArray("\0\x01", 2) +
                            QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12) + QByteArray(4, '\0');
    QByteArray segment("\xFF\xE1");
    // A JPEG segment's length is two bytes, high byte first, and counts itself but not the marker.
    // For 32 bytes of EXIF that is 34, written as 0x00 0x22.
    segment.append(char((exif.size() + 2) >> 8)).append(char((exif.size() + 2) & 0xFF)).append(exif);
    // The first two bytes are the JPEG's start marker and must stay in front, so the segment goes
    // right behind them.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// "ok <width>x<height>" of the JPEG that came out (read without applying any orientation, so a
// leftover orientation mark shows), or the refusal's code.
QString outcomeOf(const PickedMenuImage &photo, QString *fileName = nullptr, QImage *picture = nullptr) {
    // A manual clock instead of the system one keeps the time in the upload name predictable;
    // uploadName_data reads its own to build the names it expects.
    const ManualClock clock;
    try {
        const PreparedMenuImage prepared = prepareMenuImageForUpload(photo, clock);
        QBuffer buffer;
        // The data is set before the buffer is opened, because QBuffer ignores setData while open.
        buffer.setData(prepared.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        reader.setAutoTransform(false);
        const QImage image = reader.read();
        // Both out parameters are filled before the null check, so they are set even when the
        // outcome is "not a JPEG". After a refusal they keep what the caller had in them.
        if (fileName) *fileName = prepared.filename;
        if (picture) *picture = image;
        if (image.isNull()) return QStringLiteral("not a JPEG");
        return QStringLiteral("ok %1x%2").arg(image.width()).arg(image.height());
    } catch (const ValidationException &e) {
        // Gives text such as "menu_image_empty [VALIDATION_ERROR]", with "-" when the exception
        // carries no code. Other exception types are not caught here and so are not mistaken for a
        // refusal.
        return e.message() + " [" + e.code().value_or("-") + "]";
    }
}

} // namespace

// A picked menu photo made ready for the analysis: HEIC refused before decoding, the size bound,
// the orientation applied, the formats decoded by content and the upload name.
class MenuImagePreparationTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    // Returns the full path for use as a photo's path. The file is closed when the function
    // returns, so its bytes are on disk before the caller reads them, and writing the same name
    // again replaces the content.
    QString write(const QString &name, const QByteArray &bytes) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write");
        return file.fileName();
    }

private Q_SLOTS:
    void heicDetection_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("heic");
        const QByteArray jpeg = testsupport::jpegBytes();
        // The name rows carry real JPEG bytes, so only the extension can make them true, whatever
        // its case.
        QTest::newRow("IMG_1.HEIC") << "IMG_1.HEIC" << jpeg << true;
        QTest::newRow(".heif") << "menu.heif" << jpeg << true;
        QTest::newRow(".heics") << "a.Heics" << jpeg << true;
        // The literal is split after \x18 because the "f" of "ftyp" is a hex digit and would be
        // read as part of the escape. The length is explicit since the data begins with zero
        // bytes: 4 + 12 = 16.
        QTest::newRow("heic brand") << "menu.jpg"
                                    << QByteArray("\0\0\0\x18"
                                                  "ftypheic....",
                                                  16)
                                    << true;
        // With an empty name only the bytes can decide, and 4 + 8 = 12 of them are enough.
        QTest::newRow("heif brand") << ""
                                    << QByteArray("\0\0\0\x18"
                                                  "ftypheif",
                                                  12)
                                    << true;
        QTest::newRow("mif1 brand") << "menu"
                                    << QByteArray("\0\0\0\x18"
                                                  "ftypmif1",
                                                  12)
                                    << true;
        QTest::newRow("msf1 brand") << "menu"
                                    << QByteArray("\0\0\0\x18"
                                                  "ftypmsf1",
                                                  12)
                                    << true;
        // Same layout with a brand outside the accepted four, so "ftyp" alone does not make a file
        // HEIC.
        QTest::newRow("another brand") << "menu"
                                       << QByteArray("\0\0\0\x18"
                                                     "ftypavif",
                                                     12)
                                       << false;
        // One byte short: 4 + 7 = 11, so the brand is cut to "mif" and must not match.
        QTest::newRow("under 12 bytes") << "menu"
                                        << QByteArray("\0\0\0\x18"
                                                      "ftypmif",
                                                      11)
                                        << false;
        QTest::newRow("a JPEG") << "menu.jpg" << jpeg << false;
        QTest::newRow("heic inside the name only") << "heic.jpg" << jpeg << false;
    }
    void heicDetection() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, heic);
        QCOMPARE(menuimageprep::looksLikeHeic(name, bytes), heic);
    }

    // Photos without a path go by their bytes: the refusals, and the formats decoded by content
    // whatever the name says.
    void fromBytes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("no bytes") << "menu.jpg" << QByteArray() << "menu_image_empty [VALIDATION_ERROR]";
        // The bytes would decode, yet without a path the name is enough to refuse them.
        // fileFallsBack shows the opposite for the same kind of photo read from a file.
        QTest::newRow("a JPEG named .heic")
            << "IMG_1.heic" << testsupport::jpegBytes() << "menu_image_unsupported_format [VALIDATION_ERROR]";
        QTest::newRow("ftypmif1 whatever the name") << "menu.png"
                                                    << QByteArray("\0\0\0\x18"
                                                                  "ftypmif1"
                                                                  "rest of it",
                                                                  22)
                                                    << "menu_image_unsupported_format [VALIDATION_ERROR]";
        // Undecodable bytes share the code of a HEIC refusal; only missing bytes get
        // menu_image_empty.
        QTest::newRow("not a picture") << "menu.jpg" << QByteArray("hello, not a picture")
                                       << "menu_image_unsupported_format [VALIDATION_ERROR]";
        QTest::newRow("PNG") << "menu.png" << testsupport::pngBytes(QSize(300, 200)) << "ok 300x200";
        QTest::newRow("BMP named .jpg") << "menu.jpg" << encoded(halves(QSize(64, 32)), "bmp") << "ok 64x32";
        // A long side of exactly 1600 is within the bound, and a name without an extension does no
        // harm.
        QTest::newRow("JPEG") << "m" << testsupport::jpegBytes(QSize(1600, 1600)) << "ok 1600x1600";
    }
    void fromBytes() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, outcome);
        QCOMPARE(outcomeOf({QString(), name, bytes}), outcome);
    }

    void webp() {
        if (!QImageWriter::supportedImageFormats().contains("webp"))
            QSKIP("Qt's WebP plugin (qt6-image-formats-plugins) is not installed");
        // The long side shrinks from 2000 to 1600, a factor of 0.8, so 500 becomes 400.
        const QByteArray bytes = encoded(halves(QSize(2000, 500)), "webp");
        QCOMPARE(outcomeOf({QString(), "menu.webp", bytes}), QString("ok 1600x400"));
        // The bytes are left empty here, so the result can only come from the file.
        QCOMPARE(outcomeOf({write("menu.webp", bytes), "menu.webp", {}}), QString("ok 1600x400"));
    }

    // The long side bound to 1600, by file and by bytes alike.
    void bounded_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("outcome");
        // The short side is rounded to the nearest pixel: 2000 * 1600 / 3000 = 1066.67 gives 1067,
        // and in the next row 1000 * 1600 / 2400 = 666.67 gives 667.
        QTest::newRow("3000x2000") << QSize(3000, 2000) << "ok 1600x1067";
        QTest::newRow("1000x2400") << QSize(1000, 2400) << "ok 667x1600";
        QTest::newRow("1600x1600 kept") << QSize(1600, 1600) << "ok 1600x1600";
        QTest::newRow("2400x2400") << QSize(2400, 2400) << "ok 1600x1600";
        QTest::newRow("small kept") << QSize(640, 480) << "ok 640x480";
    }
    void bounded() {
        QFETCH(QSize, size);
        QFETCH(QString, outcome);
        const QByteArray jpeg = testsupport::jpegBytes(size, Qt::darkGreen);
        QCOMPARE(outcomeOf({QString(), "menu.jpg", jpeg}), outcome);
        QCOMPARE(outcomeOf({write("bounded.jpg", jpeg), "bounded.jpg", {}}), outcome);
    }

    // A photo taken sideways (its orientation in EXIF) comes out upright, with no orientation
    // left for a viewer to apply again.
    void exifOrientation() {
        const QByteArray sideways = withExifOrientation(encoded(halves(QSize(400, 200)), "jpeg"));
        {
            // Checks the test picture itself first: if Qt did not read the inserted mark as a
            // quarter turn, the checks below would say nothing about the preparation.
            QBuffer check;
            check.setData(sideways);
            QImageReader reader(&check);
            QCOMPARE(reader.transformation(), QImageIOHandler::TransformationRotate90);
        }
        for (const PickedMenuImage &photo : {PickedMenuImage{write("sideways.jpg", sideways), "sideways.jpg", {}},
                                             PickedMenuImage{QString(), "sideways.jpg", sideways}}) {
            QImage picture;
            QCOMPARE(outcomeOf(photo, nullptr, &picture), QString("ok 200x400"));
            // Turned a quarter clockwise: the left (red) half is now on top.
            QVERIFY(qRed(picture.pixel(100, 20)) > 200 && qBlue(picture.pixel(100, 20)) < 60);
            // JPEG is lossy, so the colours are checked by thresholds. Rows 20 and 380 lie far
            // from the border between the halves at 200, where the colours blend.
            QVERIFY(qBlue(picture.pixel(100, 380)) > 200 && qRed(picture.pixel(100, 380)) < 60);
        }
    }

    // A file that cannot be decoded falls back to the photo's bytes; an empty one is empty.
    void fileFallsBack() {
        const QString empty = write("empty.jpg", {});
        // The fallback bytes are empty too, so nothing is left to decode. The path that does not
        // exist, checked next, ends with the same code.
        QCOMPARE(outcomeOf({empty, "empty.jpg", {}}), QString("menu_image_empty [VALIDATION_ERROR]"));
        QCOMPARE(outcomeOf({dir.filePath("gone.jpg"), "gone.jpg", {}}), QString("menu_image_empty [VALIDATION_ERROR]"));
        // A HEIC the file path could not read is refused by its name.
        QCOMPARE(outcomeOf({write("IMG_2.HEIC", "ftyp"), "IMG_2.HEIC", {}}),
                 QString("menu_image_unsupported_format [VALIDATION_ERROR]"));
        // Read from the file, a JPEG named .heic is a JPEG.
        QCOMPARE(outcomeOf({write("IMG_3.heic", testsupport::jpegBytes()), "IMG_3.heic", {}}), QString("ok 40x20"));
    }

    void uploadName_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sent");
        const QString t = QString::number(ManualClock().nowMs());
        QTest::newRow("blank in the name") << ""
                                           << "menu photo.png"
                                           << "menu_photo_" + t + ".jpg";
        // Each run of replaced characters gives one underscore: "ự" becomes one, and the blank,
        // "đ" and "ơ" together become another, leaving "Th_c_n".
        QTest::newRow("Vietnamese letters") << ""
                                            << "Thực đơn.jpg"
                                            << "Th_c_n_" + t + ".jpg";
        QTest::newRow("empty") << ""
                               << ""
                               << "menu_" + t + ".jpg";
        // Blanks alone count as no name and give "menu", whereas the symbols of "###" collapse to
        // one underscore that is kept, so that name has two before the time.
        QTest::newRow("blank") << ""
                               << "   "
                               << "menu_" + t + ".jpg";
        QTest::newRow("only symbols") << ""
                                      << "###.png"
                                      << "__" + t + ".jpg";
        QTest::newRow("only an extension") << ""
                                           << ".png"
                                           << "menu_" + t + ".jpg";
        QTest::newRow("last extension only") << ""
                                             << "a.b.jpeg"
                                             << "a.b_" + t + ".jpg";
        // Underscores already in the name collapse as well, while the hyphen between them stays.
        QTest::newRow("runs of underscores") << ""
                                             << "a__-__b.jpg"
                                             << "a_-_b_" + t + ".jpg";
        // The path wins over the given name, and its upper-case extension is removed too.
        QTest::newRow("by the path's last segment") << "My Menu.PNG"
                                                    << "ignored.png"
                                                    << "My_Menu_" + t + ".jpg";
    }
    void uploadName() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(QString, sent);
        const QByteArray png = testsupport::pngBytes();
        // The bytes are given in every row, so only the presence of a path changes where the name
        // comes from.
        const PickedMenuImage photo{path.isEmpty() ? QString() : write(path, png), name, png};
        QString fileName;
        QCOMPARE(outcomeOf(photo, &fileName), QString("ok 40x20"));
        QCOMPARE(fileName, sent);
    }
};

// A Q_OBJECT class defined in a .cpp file needs its generated .moc included at the end of that
// file, or its meta-object code would be missing.
QEV_TEST_CLASS(MenuImagePreparationTest)
#include "test_menu_image_preparation.moc"
