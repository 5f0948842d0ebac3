/*
 * Turns a paper size into its qualified name with one case per enumerator.
 */
#include "features/printing/domain/invoice_paper_size.h"

namespace qev {

QString toString(InvoicePaperSize size) {
    switch (size) {
    case InvoicePaperSize::k80: return QStringLiteral("InvoicePaperSize.k80");
    case InvoicePaperSize::k58: return QStringLiteral("InvoicePaperSize.k58");
    case InvoicePaperSize::a4: return QStringLiteral("InvoicePaperSize.a4");
    case InvoicePaperSize::a5: return QStringLiteral("InvoicePaperSize.a5");
    case InvoicePaperSize::a5Portrait: return QStringLiteral("InvoicePaperSize.a5Portrait");
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {};
}

} // namespace qev
