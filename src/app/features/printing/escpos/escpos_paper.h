#pragma once

#include "features/printing/domain/invoice_paper_size.h"

#include <QString>

namespace qev {

// The roll an ESC/POS printer prints on. Both print widths are whole multiples of eight dots and
// every character of the printer's font is 12 dots wide.
enum class EscPosPaper { mm58, mm80 };

// 384 or 576 dots.
int printWidthDots(EscPosPaper paper);
// 32 or 48 characters of the normal font.
int charactersPerLine(EscPosPaper paper);
// Bytes of one raster row: 48 or 72.
int rasterRowBytes(EscPosPaper paper);

// The paper of a chosen printer from its stored code: trimmed "3" is the 58 mm roll, any other
// code (the settings write "1") the 80 mm roll. The store's own paper size plays no part.
EscPosPaper paperSizeFromBoCode(const QString &code);
// The receipt layout that matches the printer's roll: k58 or k80.
InvoicePaperSize invoicePaperFromBoCode(const QString &code);
// The paper of a saved printer entry for a test page: trimmed "K58" is 58 mm, any other 80 mm.
EscPosPaper resolveTestPagePaperSize(const QString &code);

} // namespace qev
