/*
 * Maps stored paper codes to a roll, and a roll to the measurements that text and raster output
 * use. The two code readers know different codes: "3" is 58 mm to paperSizeFromBoCode but 80 mm to
 * resolveTestPagePaperSize.
 */
#include "features/printing/escpos/escpos_paper.h"

namespace qev {

int printWidthDots(EscPosPaper paper) { return paper == EscPosPaper::mm58 ? 384 : 576; }

int charactersPerLine(EscPosPaper paper) { return paper == EscPosPaper::mm58 ? 32 : 48; }

int rasterRowBytes(EscPosPaper paper) { return printWidthDots(paper) / 8; }

EscPosPaper paperSizeFromBoCode(const QString &code) {
    return code.trimmed() == QLatin1String("3") ? EscPosPaper::mm58 : EscPosPaper::mm80;
}

InvoicePaperSize invoicePaperFromBoCode(const QString &code) {
    return paperSizeFromBoCode(code) == EscPosPaper::mm58 ? InvoicePaperSize::k58 : InvoicePaperSize::k80;
}

EscPosPaper resolveTestPagePaperSize(const QString &code) {
    return code.trimmed() == QLatin1String("K58") ? EscPosPaper::mm58 : EscPosPaper::mm80;
}

} // namespace qev
