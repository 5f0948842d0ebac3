#pragma once

#include <QString>

namespace qev {

// The paper a receipt is laid out for. Only the PDF receipt reads it; a5 and a5Portrait give the
// same portrait A5 page.
enum class InvoicePaperSize { k80, k58, a4, a5, a5Portrait };

// "InvoicePaperSize." followed by the value's name, e.g. "InvoicePaperSize.k58".
QString toString(InvoicePaperSize size);

} // namespace qev
