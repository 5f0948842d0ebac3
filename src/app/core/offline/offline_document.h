#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// How a local document stands against the back office. Written by name; a missing or unknown
// name reads as `dirty`.
enum class SyncState { dirty, synced, conflict, pendingDelete };

QString syncStateName(SyncState state);
SyncState syncStateFromName(const QString &name);

// Bookkeeping of a document (times in UNIX seconds).
struct OfflineMeta {
    QString accountId;
    qint64 createdAt = 0;
    qint64 updatedAt = 0;
    bool deleted = false;

    static OfflineMeta fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    void appendJson(QByteArray &out) const; // compact, members in a fixed order
    OfflineMeta copyWith(qint64 newUpdatedAt, std::optional<bool> newDeleted = std::nullopt) const;
    bool operator==(const OfflineMeta &) const = default;
};

// When and how a document was last synchronised.
struct OfflineSync {
    SyncState state = SyncState::dirty;
    std::optional<qint64> serverUpdatedAt;
    std::optional<qint64> lastSyncAt;
    std::optional<QString> conflictReason;

    static OfflineSync fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    void appendJson(QByteArray &out) const; // compact, members in a fixed order
    OfflineSync copyWith(SyncState newState, std::optional<qint64> newServerUpdatedAt = std::nullopt,
                         std::optional<qint64> newLastSyncAt = std::nullopt,
                         std::optional<QString> newConflictReason = std::nullopt) const;
    bool operator==(const OfflineSync &) const = default;
};

// The local copy of one back-office record (a product, a customer or a promotion).
struct OfflineDocument {
    QString id;
    QString entity;
    QJsonObject data;
    OfflineMeta meta;
    OfflineSync sync;

    // Fails with JsonReadError when a member is missing or of another type.
    static OfflineDocument fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Compact JSON with the members in their fixed order: id, entity, data, meta, sync.
    QByteArray toJsonBytes() const;
    OfflineDocument copyWith(OfflineSync newSync, std::optional<QJsonObject> newData = std::nullopt,
                             std::optional<OfflineMeta> newMeta = std::nullopt) const;
    bool operator==(const OfflineDocument &) const = default;
};

} // namespace qev
