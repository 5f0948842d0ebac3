#include "features/printing/escpos/escpos_raster.h"

#include "core/platform/lazy_module.h"
#include "features/printing/data/print_error.h"
#include "features/printing/printing_module.h"

#include <algorithm>

namespace qev {

namespace {
// The most rows one GS v 0 block can announce.
constexpr int maxRowsPerBlock = 0xFFFF;

// Whether a premultiplied pixel prints: it is laid over white paper (transparent parts are paper)
// and turned to gray; below 128 is a dot. Over white, each channel is c + (255 - alpha), so the
// gray level is the pixel's own gray plus (255 - alpha).
inline bool isDot(QRgb premultiplied) {
    const int gray = (qRed(premultiplied) * 11 + qGreen(premultiplied) * 16 + qBlue(premultiplied) * 5) / 32;
    return gray + (255 - qAlpha(premultiplied)) < 128;
}

void appendBlock(QByteArray &out, const QImage &image, int firstRow, int rows) {
    const int rowBytes = image.width() / 8;
    out.append("\x1D\x76\x30\x00", 4);
    out.append(char(rowBytes & 0xFF)).append(char(rowBytes >> 8));
    out.append(char(rows & 0xFF)).append(char(rows >> 8));
    const qsizetype start = out.size();
    out.resize(start + qsizetype(rowBytes) * rows);
    auto *dst = reinterpret_cast<uchar *>(out.data() + start);
    for (int y = firstRow; y < firstRow + rows; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int byte = 0; byte < rowBytes; ++byte) {
            uchar bits = 0;
            const QRgb *px = line + byte * 8;
            // Most of a receipt is bare paper, whose pixels are 0 (fully transparent).
            if ((px[0] | px[1] | px[2] | px[3] | px[4] | px[5] | px[6] | px[7]) != 0) {
                for (int bit = 0; bit < 8; ++bit)
                    if (isDot(px[bit])) bits |= uchar(0x80 >> bit);
            }
            *dst++ = bits;
        }
    }
}
} // namespace

QList<QImage> rasterizePdfPages(const QByteArray &pdf, int printWidth) {
    try {
        return printingModule().rasterizePdfPages(pdf, printWidth);
    } catch (const LazyModuleError &e) {
        throw PrintError(e.message());
    }
}

QByteArray escPosRasterImage(const QImage &source, int printWidth) {
    if (source.isNull() || printWidth <= 0) return {};
    QImage image = source.width() == printWidth
                       ? source
                       : source.scaled(printWidth,
                                       std::max(1, qRound(double(source.height()) * printWidth / source.width())),
                                       Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // RGB32 pixels carry an opaque alpha and read like premultiplied ones.
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray out;
    out.reserve(qsizetype(printWidth / 8) * image.height() + 8 * (image.height() / maxRowsPerBlock + 1));
    for (int first = 0; first < image.height(); first += maxRowsPerBlock)
        appendBlock(out, image, first, std::min(maxRowsPerBlock, image.height() - first));
    return out;
}

std::optional<QByteArray> escPosRasterJob(const QList<QImage> &pages, EscPosPaper paper, int copies) {
    QList<QByteArray> blocks;
    for (const QImage &page : pages) {
        QByteArray block = escPosRasterImage(page, printWidthDots(paper));
        if (!block.isEmpty()) blocks << block;
    }
    if (blocks.isEmpty()) return std::nullopt;
    QByteArray out("\x1B\x61\x31", 3);
    for (int copy = 0; copy < std::clamp(copies, 1, 99); ++copy) {
        for (const QByteArray &block : blocks) out.append("\x1C\x2E", 2).append(block);
        out.append("\x1B\x64\x04", 3).append("\n\n\n\n\n\x1D\x56\x30", 8);
    }
    return out;
}

} // namespace qev
