#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// A discount or promotion offered at the till. A type of "PERCENT" (any case) is a percentage,
// anything else an amount of money.
struct PosDiscount {
    QString id;
    QString name;
    double value = 0;
    QString type;

    static PosDiscount fromJson(const QJsonObject &row);
    bool isPercent() const { return type.toUpper() == QLatin1String("PERCENT"); }
};

} // namespace qev
