/*
 * Finds the invoice object in a reply that may nest it one level deeper; the outer object wins
 * when it has either key, and the inner one is taken without looking for them.
 */
#include "features/pos/invoice_print/extract_invoice_from_api_response.h"

namespace qev {

std::optional<QJsonObject> extractInvoiceFromApiResponse(const std::optional<QJsonObject> &body) {
    if (!body) return std::nullopt;
    const QJsonValue data = body->value(QStringLiteral("data"));
    if (!data.isObject()) return std::nullopt;
    const QJsonObject invoice = data.toObject();
    if (invoice.contains(QStringLiteral("invoice_id")) || invoice.contains(QStringLiteral("invoice_code")))
        return invoice;
    const QJsonValue inner = invoice.value(QStringLiteral("data"));
    if (inner.isObject()) return inner.toObject();
    return std::nullopt;
}

} // namespace qev
