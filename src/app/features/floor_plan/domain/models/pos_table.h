#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// A table of one dining area.
struct PosTable {
    QString tableId;
    QString tableName;
    qint64 position = 0;

    static PosTable fromJson(const QJsonObject &row);

    bool operator==(const PosTable &) const = default;
};

} // namespace qev
