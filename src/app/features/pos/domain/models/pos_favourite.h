#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// A favourite menu of the sale screen.
struct PosFavourite {
    QString favouriteId;
    QString favouriteName;
    qint64 position = 0;

    static PosFavourite fromJson(const QJsonObject &row);
};

} // namespace qev
