#pragma once

#include "features/pos/domain/models/pos_topping_option.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace qev {

// One topping group of a catalog product (its "topping_id" is not needed by the till).
struct PosTopping {
    QString toppingName;
    QList<PosToppingOption> options;

    // Fails with JsonReadError when "options" is present but not a list.
    static PosTopping fromJson(const QJsonObject &row);
};

} // namespace qev
