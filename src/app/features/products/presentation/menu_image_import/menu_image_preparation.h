#pragma once

#include "features/pos/data/models/prepared_menu_image.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

namespace qev {

class Clock;

// Turns a picked menu photo into the JPEG the analysis accepts: upright (EXIF orientation
// applied), its long side at most 1600 pixels, quality 80, no metadata; the file name ends in
// ".jpg". Runs on the calling thread and blocks it while it decodes and encodes.
//
// A photo with a path is read from its file first; when that gives nothing the photo's bytes are
// decoded by their content. Fails with ValidationException "menu_image_empty" for a photo without
// bytes and "menu_image_unsupported_format" for HEIC/HEIF (refused before decoding) or bytes that
// decode as no picture.
PreparedMenuImage prepareMenuImageForUpload(const PickedMenuImage &photo, const Clock &clock);

namespace menuimageprep {

inline constexpr int kMaxSide = 1600;
inline constexpr int kJpegQuality = 80;

// The file at `path` as an upload-ready JPEG, or none when it cannot be read or encoded.
std::optional<QByteArray> compressFile(const QString &path);
// The size a picture of `size` is sent at: unchanged up to 1600 on both sides, else scaled so
// the longer side is 1600 (the width for a square), rounded to whole pixels.
QSize boundedSize(QSize size);
// JPEG at quality 80, without metadata; empty when encoding fails.
QByteArray encodeJpeg(const QImage &image);
// HEIC or HEIF by the file name's extension or by the brand of the bytes' "ftyp" box.
bool looksLikeHeic(const QString &fileName, const QByteArray &bytes);
// The upload name: the name without its extension, runs of other characters than ASCII letters,
// digits, "_", "-" and "." as one "_", then "_", the clock's epoch milliseconds and ".jpg"
// ("menu" for a blank base).
QString jpegFilename(const QString &name, const Clock &clock);

} // namespace menuimageprep

} // namespace qev
