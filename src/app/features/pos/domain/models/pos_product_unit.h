#pragma once

#include "core/utils/money.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// One size or unit in which a product is sold.
struct PosProductUnit {
    QString productUnitId;
    QString unitName;
    Money price;
    std::optional<QString> barcode;
    bool isDefault = false;

    static PosProductUnit fromJson(const QJsonObject &row);
};

} // namespace qev
