/*
 * Turns a picked photo into an upright JPEG of limited size with an upload name.
 * prepareMenuImageForUpload tries the file path first and moves on to the photo's bytes when that
 * gives nothing; both ways decode through readBounded and encode through encodeJpeg. Only the
 * second way reports failure, by throwing codes that the import's error messages have texts for.
 */
#include "features/products/presentation/menu_image_import/menu_image_preparation.h"

#include "core/exceptions/app_exception.h"
#include "core/utils/clock.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QRegularExpression>

namespace qev {

namespace menuimageprep {

namespace {

// Decodes from `reader` at the bounded size, upright. Scaling before the orientation is applied
// bounds the same long side, and lets the JPEG decoder skip most of the work on a large photo.
QImage readBounded(QImageReader &reader) {
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Not every format can tell its size before decoding; such a picture is read in full and
    // reduced below.
    if (size.isValid()) {
        const QSize bounded = boundedSize(size);
        if (bounded != size) reader.setScaledSize(bounded);
    }
    QImage image = reader.read();
    // A decoder that cannot scale by itself gives the full picture.
    if (!image.isNull()) {
        const QSize bounded = boundedSize(image.size());
        // The target already has the right proportions, so Qt is told not to work them out again.
        if (bounded != image.size()) image = image.scaled(bounded, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

} // namespace

// The longer side becomes kMaxSide and the other follows in proportion: an oversized picture twice
// as wide as high ends at half of kMaxSide in height. The lower limit of 1 keeps a very thin
// picture from rounding to an empty size. A size within bounds comes back unchanged, so a second
// pass does not rescale.
QSize boundedSize(QSize size) {
    const int w = size.width();
    const int h = size.height();
    if (w <= kMaxSide && h <= kMaxSide) return size;
    if (h > w) return QSize(std::max(1, qRound(double(w) * kMaxSide / h)), kMaxSide);
    return QSize(kMaxSide, std::max(1, qRound(double(h) * kMaxSide / w)));
}

// JPEG has no transparency, hence the conversion to a format without alpha. An empty result means
// that writing failed.
QByteArray encodeJpeg(const QImage &image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(kJpegQuality);
    // The picture is already upright; writing no orientation keeps viewers from turning it again.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32))) return {};
    return bytes;
}

std::optional<QByteArray> compressFile(const QString &path) {
    QImageReader reader(path);
    // Goes by the file's content, so a photo with the wrong extension can still be decoded.
    reader.setDecideFormatFromContent(true);
    const QImage image = readBounded(reader);
    if (image.isNull()) return std::nullopt;
    QByteArray bytes = encodeJpeg(image);
    if (bytes.isEmpty()) return std::nullopt;
    return bytes;
}

bool looksLikeHeic(const QString &fileName, const QByteArray &bytes) {
    const QString lower = fileName.toLower();
    for (const char *extension : {".heic", ".heif", ".heics"})
        if (lower.endsWith(QLatin1String(extension))) return true;
    // The brand ends at byte 12: four bytes of box size, four of "ftyp", four of brand.
    if (bytes.size() < 12) return false;
    if (bytes.mid(4, 4) != "ftyp") return false;
    const QByteArray brand = bytes.mid(8, 4);
    return brand == "heic" || brand == "heif" || brand == "mif1" || brand == "msf1";
}

// Only the last extension is removed: "my menu.v2.png" at 1700000000000 gives
// "my_menu.v2_1700000000000.jpg".
QString jpegFilename(const QString &name, const Clock &clock) {
    static const QRegularExpression extension(QStringLiteral("\\.[^.]+$"));
    static const QRegularExpression other(QStringLiteral("[^A-Za-z0-9_.-]+"));
    static const QRegularExpression underscores(QStringLiteral("_{2,}"));
    const QString trimmed = name.trimmed();
    QString base = trimmed.isEmpty() ? QStringLiteral("menu") : QString(trimmed).remove(extension);
    base.replace(other, QStringLiteral("_"));
    base.replace(underscores, QStringLiteral("_"));
    // Reached by a name such as ".png", which is all extension.
    if (base.isEmpty()) base = QStringLiteral("menu");
    return base + QLatin1Char('_') + QString::number(clock.nowMs()) + QStringLiteral(".jpg");
}

} // namespace menuimageprep

PreparedMenuImage prepareMenuImageForUpload(const PickedMenuImage &photo, const Clock &clock) {
    using namespace menuimageprep;
    if (!photo.path.isEmpty()) {
        // A failure here is not reported, because the bytes may still be readable.
        if (std::optional<QByteArray> bytes = compressFile(photo.path))
            return {std::move(*bytes), jpegFilename(photo.path.section(QLatin1Char('/'), -1), clock)};
    }
    const QByteArray bytes = photo.readBytes();
    if (bytes.isEmpty()) throw ValidationException(QStringLiteral("menu_image_empty"));
    if (looksLikeHeic(photo.fileName, bytes))
        throw ValidationException(QStringLiteral("menu_image_unsupported_format"));
    QBuffer buffer;
    // The data has to be set before opening, since QBuffer ignores setData while open. The reader
    // does not own the buffer, which must outlive it.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage image = readBounded(reader);
    if (image.isNull()) throw ValidationException(QStringLiteral("menu_image_unsupported_format"));
    QByteArray jpeg = encodeJpeg(image);
    if (jpeg.isEmpty()) throw ValidationException(QStringLiteral("menu_image_unsupported_format"));
    return {std::move(jpeg), jpegFilename(photo.fileName, clock)};
}

} // namespace qev
