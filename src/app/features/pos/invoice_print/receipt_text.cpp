#include "features/pos/invoice_print/receipt_text.h"

#include "core/utils/number_formatter.h"

#include <algorithm>
#include <cmath>

namespace qev::invoiceprint {

QString formatCurrency(double amount) { return NumberFormatter::formatNumber(amount); }

QString formatQuantity(double quantity) {
    if (std::isfinite(quantity) && quantity == std::trunc(quantity) && std::abs(quantity) < 9e15)
        return QString::number(static_cast<qint64>(quantity));
    return QString::number(quantity, 'f', 2);
}

QString printableInvoiceDetailDiscountLabel(const PrintableInvoiceDetail &detail) {
    const QString label = QStringLiteral("- Giảm giá");
    if (!detail.discountPercent || !(*detail.discountPercent > 0)) return label;
    // Bounded first: a share above the whole line (or an infinite one) is not a percentage to
    // print, and converting it to an integer would be undefined.
    const double percent = std::min(*detail.discountPercent, 100.0);
    const QString number = percent == std::trunc(percent) ? QString::number(static_cast<qint64>(percent))
                                                          : QString::number(percent, 'f', 1);
    return label + QStringLiteral(" (") + number + QStringLiteral("%)");
}

} // namespace qev::invoiceprint
