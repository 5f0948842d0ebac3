#pragma once

#include "core/utils/money.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace qev {

// One product label, one per order line: the sale screen builds the batch and numbers it.
struct PosLabelItem {
    QString productName;
    QStringList optionLines; // the unit (when not empty), then one line per topping group
    std::optional<QString> note;
    Money price;         // the line total
    QString tableName;   // may be empty
    int index = 1;       // place in the batch, from 1
    int count = 1;       // labels in the batch
    QDateTime printedAt; // the same for every label of a batch

    bool operator==(const PosLabelItem &) const = default;
};

} // namespace qev
