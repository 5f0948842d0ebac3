#pragma once

#include <QJsonObject>
#include <QString>

// A table of one dining area.
struct PosTable {
    QString tableId;
    QString tableName;
    qint64 position = 0;

    static PosTable fromJson(const QJsonObject &row);
};
