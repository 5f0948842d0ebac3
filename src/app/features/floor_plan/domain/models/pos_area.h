#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// A dining area of the store.
struct PosArea {
    QString areaId;
    QString areaName;
    qint64 position = 0;

    static PosArea fromJson(const QJsonObject &row);
};

} // namespace qev
