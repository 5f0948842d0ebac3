#pragma once

#include <QString>

#include <optional>

namespace qev {

// What the back office gives back for a newly created pending sales order.
struct CreateOrderResult {
    QString orderId;                  // never empty
    std::optional<QString> orderCode; // an empty code is kept as none
};

} // namespace qev
