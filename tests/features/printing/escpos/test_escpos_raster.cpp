/*
 * Checks how images and PDF pages become ESC/POS raster data for a receipt printer. PDF bytes go
 * through rasterizePdfPages() to images as wide as the print head; escPosRasterImage() packs one
 * image, and escPosRasterJob() wraps all pages and copies into a print job. Pixel packing is
 * compared byte by byte, while the other output is read back with decodeEscPos() and compared as
 * images or as a listing of commands. The PDF test draws its own input with boxPdf(), so the place
 * of the ink is known.
 */
#include "escpos_decoder.h"
#include "features/printing/escpos/escpos_raster.h"
#include "test_registry.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

Q_DECLARE_METATYPE(EscPosPaper)

namespace {
// A PDF of `pages` pages as wide as the roll (72 dpi), each with one black box at `box` (points)
// and nothing else: the rest of the page is transparent when rendered.
QByteArray boxPdf(qreal widthPt, qreal heightPt, const QRectF &box, int pages = 1) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dpi one painter unit is one point, so `box` can be given in points. Like the page size
    // and the margins, this must be set before the painter starts on the writer.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(widthPt, heightPt), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer starts with its first page open, so a new page is asked for only from the
        // second one on.
        if (page > 0) writer.newPage();
        painter.fillRect(box, Qt::black);
    }
    // Ending the painter completes the PDF in the buffer. Returning the bytes earlier would hand
    // out an unfinished document.
    painter.end();
    return bytes;
}

// Dots of a decoded raster inside and outside a rectangle of pixels.
struct Ink {
    qint64 inside = 0;
    qint64 outside = 0;
};
// Uses the same limit as the packing, gray below 128, so decoded black dots count as ink and white
// ones do not.
Ink inkAround(const QImage &raster, const QRect &rect) {
    Ink ink;
    for (int y = 0; y < raster.height(); ++y)
        for (int x = 0; x < raster.width(); ++x)
            if (qGray(raster.pixel(x, y)) < 128) (rect.contains(x, y) ? ink.inside : ink.outside) += 1;
    return ink;
}
} // namespace

class EscPosRasterTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Eight pixels a byte, leftmost in the high bit; a dot below gray 128; transparent is paper.
    void packsPixels_data() {
        QTest::addColumn<int>("x");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("value");

        QTest::newRow("first pixel is the high bit") << 0 << qRgb(0, 0, 0) << 0 << 0x80;
        QTest::newRow("eighth pixel is the low bit") << 7 << qRgb(0, 0, 0) << 0 << 0x01;
        QTest::newRow("ninth pixel opens the next byte") << 8 << qRgb(0, 0, 0) << 1 << 0x80;
        // 575 / 8 = 71 with remainder 7, so the pixel lands in the last of the 72 bytes of a row,
        // in its lowest bit.
        QTest::newRow("last pixel of the row") << 575 << qRgb(0, 0, 0) << 71 << 0x01;
        QTest::newRow("gray 127 prints") << 3 << qRgb(127, 127, 127) << 0 << 0x10;
        QTest::newRow("gray 128 does not") << 3 << qRgb(128, 128, 128) << 0 << 0x00;
        QTest::newRow("transparent black is paper") << 3 << qRgba(0, 0, 0, 0) << 0 << 0x00;
        // The limit applies to the weighted gray value, not to a single channel: qGray(200, 0, 0)
        // is 200 * 11 / 32 = 68, which is below 128.
        QTest::newRow("dark red prints") << 3 << qRgb(200, 0, 0) << 0 << 0x10;
    }
    void packsPixels() {
        QFETCH(int, x);
        QFETCH(QRgb, colour);
        QFETCH(int, byte);
        QFETCH(int, value);
        // The image is already 576 wide, so no scaling blurs the single pixel. The format needs an
        // alpha channel for the transparent row.
        QImage image(576, 2, QImage::Format_ARGB32);
        image.fill(Qt::white);
        image.setPixel(x, 0, colour);
        const QByteArray block = escPosRasterImage(image, 576);
        // The last four header bytes are two numbers, low byte first: 0x48 = 72 bytes a row and 2
        // rows.
        QCOMPARE(block.left(8).toHex(' '), hexTable("1D 76 30 00 48 00 02 00").toHex(' '));
        QCOMPARE(block.size(), 8 + 2 * 72);
        // The second row must stay empty, so a dot that spills into the wrong row is caught as
        // well.
        QByteArray expected(2 * 72, '\0');
        expected[byte] = char(value);
        QCOMPARE(block.mid(8).toHex(), expected.toHex());
    }

    // The height follows the width: going from 192 to 384 doubles both, so 100 rows become 200.
    void scalesOtherWidthsToThePrintHead() {
        QImage image(192, 100, QImage::Format_RGB32);
        image.fill(Qt::black);
        const EscPosDecoded decoded = decodeEscPos(escPosRasterImage(image, 384));
        QCOMPARE(decoded.error, QString());
        QCOMPARE(decoded.rasters.size(), 1);
        QCOMPARE(decoded.rasters[0].size(), QSize(384, 200));
    }

    // The height field has 16 bits: a taller image goes out as blocks one under the other.
    void splitsImagesTallerThanOneBlock() {
        QImage image(384, 70000, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The only dot is in the very last row. 70000 rows split into 65535 and 4465, and the dot
        // must turn up in the second block, which shows that no row is lost at the seam.
        image.setPixel(0, 69999, qRgb(0, 0, 0));
        const EscPosDecoded decoded = decodeEscPos(escPosRasterImage(image, 384));
        QCOMPARE(decoded.error, QString());
        QCOMPARE(decoded.listing,
                 (QStringList{QStringLiteral("raster 384x65535 ink 0"), QStringLiteral("raster 384x4465 ink 1")}));
    }

    void jobFraming_data() {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("printed"); // copies after clamping

        QTest::newRow("one copy") << 1 << 1 << 1;
        QTest::newRow("two copies") << 2 << 1 << 2;
        QTest::newRow("two pages, two copies") << 2 << 2 << 2;
        QTest::newRow("0 copies prints one") << 0 << 1 << 1;
        QTest::newRow("negative prints one") << -3 << 1 << 1;
        QTest::newRow("99 copies") << 99 << 1 << 99;
        QTest::newRow("150 prints 99") << 150 << 1 << 99;
    }
    void jobFraming() {
        QFETCH(int, copies);
        QFETCH(int, pages);
        QFETCH(int, printed);
        QImage page(384, 3, QImage::Format_RGB32);
        page.fill(Qt::white);
        const std::optional<QByteArray> job = escPosRasterJob(QList<QImage>(pages, page), EscPosPaper::mm58, copies);
        QVERIFY(job);
        // Centring is sent once for the whole job, while each copy ends with its own feed and cut.
        // Pages of one copy are not cut apart: two pages in two copies give 1 + 2 * (2 * 2 + 7) =
        // 23 entries.
        QStringList expected{QStringLiteral("align centre")};
        for (int copy = 0; copy < printed; ++copy) {
            for (int p = 0; p < pages; ++p)
                expected << QStringLiteral("kanji off") << QStringLiteral("raster 384x3 ink 0");
            expected << QStringLiteral("feed 4") << QStringList(5, QStringLiteral("lf")) << QStringLiteral("cut");
        }
        const EscPosDecoded decoded = decodeEscPos(*job);
        QCOMPARE(decoded.error, QString());
        QCOMPARE(decoded.listing, expected);
        QVERIFY(!job->startsWith("\x1B\x40")); // never ESC @
    }

    void noPagesNoJob() { QVERIFY(!escPosRasterJob({}, EscPosPaper::mm80, 1)); }

    // The page is rendered at the print head's width; ink lands where the page is drawn, the
    // transparent rest prints nothing.
    void rendersPdfPagesAtThePrintWidth_data() {
        QTest::addColumn<EscPosPaper>("paper");
        QTest::addColumn<qreal>("widthPt");
        // The literals are written as 227.0 and 164.0 because a value must have exactly the type
        // of its column, here qreal.
        QTest::newRow("80 mm") << EscPosPaper::mm80 << 227.0;
        QTest::newRow("58 mm") << EscPosPaper::mm58 << 164.0;
    }
    void rendersPdfPagesAtThePrintWidth() {
        QFETCH(EscPosPaper, paper);
        QFETCH(qreal, widthPt);
        const int dots = printWidthDots(paper);
        const QRectF box(40, 100, 60, 30);
        const QList<QImage> pages = rasterizePdfPages(boxPdf(widthPt, 400, box, 2), dots);
        QCOMPARE(pages.size(), 2);
        // Dots per point. For 80 mm paper this is 576 / 227 = 2.537, so the page height of 400
        // points becomes 1015 dots.
        const qreal scale = dots / widthPt;
        for (const QImage &page : pages) {
            QCOMPARE(page.width(), dots);
            QCOMPARE(page.height(), qRound(400 * scale));
            const EscPosDecoded decoded = decodeEscPos(escPosRasterImage(page, dots));
            QCOMPARE(decoded.error, QString());
            const QRect expected(qRound(box.x() * scale), qRound(box.y() * scale), qRound(box.width() * scale),
                                 qRound(box.height() * scale));
            // Box edges fall between dots, so one dot of slack is allowed on each side. Beyond
            // that no ink may appear, which also fails if the transparent background were printed
            // as black.
            const Ink ink = inkAround(decoded.rasters[0], expected.adjusted(-1, -1, 1, 1));
            QCOMPARE(ink.outside, 0);
            // The box may lose one dot in each direction to rounding. On 80 mm paper it is 152 x
            // 76 dots, so at least 151 * 75 = 11325 must be black.
            QVERIFY2(ink.inside >= qint64(expected.width() - 1) * (expected.height() - 1),
                     qPrintable(QString::number(ink.inside)));
        }
    }

    // A document that cannot be read gives an empty page list, and an empty list gives no job. The
    // failure thus reaches the caller as a missing job, not as a blank receipt that is fed and
    // cut.
    void undecodablePdfGivesNothing() {
        QVERIFY(rasterizePdfPages(QByteArray("%PDF-1.4 this is not a document"), 576).isEmpty());
        QVERIFY(rasterizePdfPages(QByteArray(), 576).isEmpty());
        QVERIFY(!escPosRasterJob(rasterizePdfPages(QByteArray("garbage"), 576), EscPosPaper::mm80, 1));
    }
};

QEV_TEST_CLASS(EscPosRasterTest)
#include "test_escpos_raster.moc"
