#pragma once

#include "features/printing/escpos/escpos_paper.h"

#include <QByteArray>
#include <QImage>
#include <QList>

#include <optional>

namespace qev {

// Every page of a PDF rendered exactly `printWidth` pixels wide (the height in proportion), in
// page order; pages that cannot be rendered are left out. Empty when the bytes do not load as a
// PDF. The images are transparent where the page has nothing drawn: the paper shows there. Fails
// with PrintError when the PDF renderer cannot be loaded.
QList<QImage> rasterizePdfPages(const QByteArray &pdf, int printWidth);

// One image as GS v 0 (normal density) blocks: rows top to bottom, eight pixels a byte with the
// leftmost in the high bit, a dot wherever the image laid over white paper has a gray level below
// 128 (so transparent parts print nothing). An image of another width is scaled to `printWidth`
// first. An image taller than one block can say (65535 rows) goes out as several blocks one under
// the other.
QByteArray escPosRasterImage(const QImage &image, int printWidth);

// The job of a raster receipt: centre alignment once, then per copy (clamped to 1..99) every page
// after FS ., a feed of 4 lines and the cut. No ESC @. None without pages.
std::optional<QByteArray> escPosRasterJob(const QList<QImage> &pages, EscPosPaper paper, int copies);

} // namespace qev
