#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// One entry of a favourite menu: a product ("2") or a product category ("1") by id.
struct PosFavouriteItem {
    QString itemId;
    QString itemType = QStringLiteral("2");
    qint64 position = 0;

    static PosFavouriteItem fromJson(const QJsonObject &row);
};

} // namespace qev
