#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace qev::testsupport {

// A plain image of one colour, encoded in `format`.
inline QByteArray imageBytes(QSize size, QColor colour, const char *format, int quality = -1) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// The same as PNG bytes, for a fake server to send as a picture.
inline QByteArray pngBytes(QSize size = QSize(40, 20), QColor colour = Qt::red) {
    return imageBytes(size, colour, "PNG");
}

// The same as JPEG bytes (quality 90), as a photo is uploaded.
inline QByteArray jpegBytes(QSize size = QSize(40, 20), QColor colour = Qt::red) {
    return imageBytes(size, colour, "JPEG", 90);
}

} // namespace qev::testsupport
