/*
 * Offers the installed printers' names, the rendering of PDF pages to images and a Bluetooth
 * central through one exported table of functions. A PDF that cannot be loaded gives an empty
 * list, not an error.
 */
#include "features/printing/printing_module.h"

#include "printing/qt_ble_central.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPrinterInfo>

#include <algorithm>

namespace qev {

namespace {

QStringList availablePrinterNames() { return QPrinterInfo::availablePrinterNames(); }

QList<QImage> renderPdfPages(const QByteArray &pdf, int printWidth) {
    // QBuffer needs an array it may modify, and the data and the buffer must outlive the document
    // that reads from them.
    QByteArray data = pdf;
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) return {};
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready) return {};
    QList<QImage> pages;
    for (int page = 0; page < document.pageCount(); ++page) {
        const QSizeF points = document.pagePointSize(page);
        // Skipped pages, here or after a failed rendering, leave no gap in the result.
        if (!(points.width() > 0) || !(points.height() > 0)) continue;
        // Straight at the print head's resolution, so no scaling happens afterwards.
        const int height = std::max(1, qRound(points.height() * printWidth / points.width()));
        // A page of 288 x 432 points at a print width of 384 becomes 384 x 576 pixels.
        const QImage rendered = document.render(page, QSize(printWidth, height));
        if (!rendered.isNull()) pages << rendered;
    }
    return pages;
}

BleCentral *createBleCentral(QObject *parent) { return new QtBleCentral(parent); }

} // namespace

extern "C" Q_DECL_EXPORT const PrintingModule *qevPrintingModule() {
    static const PrintingModule module{&availablePrinterNames, &renderPdfPages, &createBleCentral};
    return &module;
}

} // namespace qev
