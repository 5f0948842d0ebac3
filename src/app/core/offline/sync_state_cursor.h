#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace qev {

// Where the next pull of one entity of one account continues (UNIX seconds).
struct SyncStateCursor {
    QString accountId;
    QString entity;
    qint64 lastPulledAt = 0;

    // All three members are required; fails with JsonReadError otherwise.
    static SyncStateCursor fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Compact JSON with the members in their fixed order.
    QByteArray toJsonBytes() const;
    bool operator==(const SyncStateCursor &) const = default;
};

} // namespace qev
