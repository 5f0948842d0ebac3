#pragma once

#include "core/utils/money.h"

#include <QJsonObject>
#include <QString>

namespace qev {

// One choice inside a product's topping group; also one chosen topping of an order line.
struct PosToppingOption {
    QString id;
    QString toppingName; // the group's name
    QString toppingOptionName;
    Money price;

    // One entry of a catalog topping group's "options"; the group's name is passed in.
    static PosToppingOption fromJson(const QJsonObject &row, const QString &groupName);

    bool operator==(const PosToppingOption &) const = default;
};

} // namespace qev
