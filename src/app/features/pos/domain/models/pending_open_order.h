#pragma once

#include <QString>

#include <optional>

namespace qev {

// An order that another screen asks the sale screen to open. Values are kept trimmed.
struct PendingOpenOrder {
    QString orderId; // never empty
    QString tableId;
    QString areaId;
    QString orderCode;
    std::optional<QString> tableName;
};

} // namespace qev
