#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// A customer as the till attaches it to an order.
struct PosCustomer {
    QString customerId;
    QString name;
    QString phone;

    // One row of the customer search.
    static PosCustomer fromJson(const QJsonObject &row);
    // The name, or the walk-in label when there is none.
    QString displayName() const;
};

} // namespace qev
