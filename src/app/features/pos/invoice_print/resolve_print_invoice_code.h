#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// The code printed on a receipt, from a paid invoice, the minimal record of a queued payment or
// an open order (each key read in snake_case, else camelCase): a paid record's invoice code;
// else a "DH." reference code, else a "DH." order code; else the first non-empty of reference,
// order and invoice code; "" when all are empty.
QString resolvePrintInvoiceCode(const QJsonObject &record);

} // namespace qev
