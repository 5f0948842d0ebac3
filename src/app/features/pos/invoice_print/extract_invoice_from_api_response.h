#pragma once

#include <QJsonObject>

#include <optional>

namespace qev {

// The invoice inside an invoice create's reply body: `data` when it names the invoice
// ("invoice_id" or "invoice_code"), else the object under `data`."data"; none otherwise.
std::optional<QJsonObject> extractInvoiceFromApiResponse(const std::optional<QJsonObject> &body);

} // namespace qev
