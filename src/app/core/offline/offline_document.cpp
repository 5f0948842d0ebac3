#include "core/offline/offline_document.h"

#include "core/offline/offline_json.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QJsonDocument>

namespace qev {

QString syncStateName(SyncState state) {
    switch (state) {
    case SyncState::dirty: return QStringLiteral("dirty");
    case SyncState::synced: return QStringLiteral("synced");
    case SyncState::conflict: return QStringLiteral("conflict");
    case SyncState::pendingDelete: return QStringLiteral("pendingDelete");
    }
    return QStringLiteral("dirty");
}

SyncState syncStateFromName(const QString &name) {
    for (SyncState s : {SyncState::synced, SyncState::conflict, SyncState::pendingDelete})
        if (syncStateName(s) == name) return s;
    return SyncState::dirty;
}

OfflineMeta OfflineMeta::fromJson(const QJsonObject &json) {
    OfflineMeta m;
    m.accountId = json::requiredText(json, QStringLiteral("accountId"));
    m.createdAt = offlinejson::requiredInteger(json, QStringLiteral("createdAt"));
    m.updatedAt = offlinejson::requiredInteger(json, QStringLiteral("updatedAt"));
    const QJsonValue deleted = json.value(QStringLiteral("deleted"));
    if (!deleted.isUndefined() && !deleted.isNull() && !deleted.isBool())
        throw JsonReadError(QStringLiteral("deleted"),
                            QStringLiteral("expected bool, got %1").arg(json::kindName(deleted)));
    m.deleted = deleted.toBool(false);
    return m;
}

void OfflineMeta::writeJson(JsonWriter &w) const {
    w.beginObject()
        .member(u"accountId", accountId)
        .member(u"createdAt", createdAt)
        .member(u"updatedAt", updatedAt)
        .member(u"deleted", deleted)
        .endObject();
}

QJsonObject OfflineMeta::toJson() const {
    JsonWriter w;
    writeJson(w);
    return QJsonDocument::fromJson(w.bytes()).object();
}

OfflineMeta OfflineMeta::copyWith(qint64 newUpdatedAt, std::optional<bool> newDeleted) const {
    OfflineMeta m = *this;
    m.updatedAt = newUpdatedAt;
    if (newDeleted) m.deleted = *newDeleted;
    return m;
}

OfflineSync OfflineSync::fromJson(const QJsonObject &json) {
    OfflineSync s;
    const QJsonValue state = json.value(QStringLiteral("state"));
    if (!state.isUndefined() && !state.isNull() && !state.isString())
        throw JsonReadError(QStringLiteral("state"),
                            QStringLiteral("expected string, got %1").arg(json::kindName(state)));
    s.state = syncStateFromName(state.toString());
    s.serverUpdatedAt = offlinejson::integerOrNull(json, QStringLiteral("serverUpdatedAt"));
    s.lastSyncAt = offlinejson::integerOrNull(json, QStringLiteral("lastSyncAt"));
    s.conflictReason = json::textOrNull(json, QStringLiteral("conflictReason"));
    return s;
}

void OfflineSync::writeJson(JsonWriter &w) const {
    w.beginObject()
        .member(u"state", syncStateName(state))
        .member(u"serverUpdatedAt", offlinejson::orNull(serverUpdatedAt))
        .member(u"lastSyncAt", offlinejson::orNull(lastSyncAt))
        .member(u"conflictReason", offlinejson::orNull(conflictReason))
        .endObject();
}

QJsonObject OfflineSync::toJson() const {
    JsonWriter w;
    writeJson(w);
    return QJsonDocument::fromJson(w.bytes()).object();
}

OfflineSync OfflineSync::copyWith(SyncState newState, std::optional<qint64> newServerUpdatedAt,
                                  std::optional<qint64> newLastSyncAt, std::optional<QString> newConflictReason) const {
    OfflineSync s = *this;
    s.state = newState;
    if (newServerUpdatedAt) s.serverUpdatedAt = newServerUpdatedAt;
    if (newLastSyncAt) s.lastSyncAt = newLastSyncAt;
    if (newConflictReason) s.conflictReason = newConflictReason;
    return s;
}

OfflineDocument OfflineDocument::fromJson(const QJsonObject &json) {
    OfflineDocument d;
    d.id = json::requiredText(json, QStringLiteral("id"));
    d.entity = json::requiredText(json, QStringLiteral("entity"));
    d.data = offlinejson::requiredObject(json, QStringLiteral("data"));
    d.meta = OfflineMeta::fromJson(offlinejson::requiredObject(json, QStringLiteral("meta")));
    d.sync = OfflineSync::fromJson(offlinejson::requiredObject(json, QStringLiteral("sync")));
    return d;
}

QByteArray OfflineDocument::toJsonBytes() const {
    JsonWriter w;
    w.beginObject().member(u"id", id).member(u"entity", entity).member(u"data", data).key(u"meta");
    meta.writeJson(w);
    w.key(u"sync");
    sync.writeJson(w);
    w.endObject();
    return w.take();
}

QJsonObject OfflineDocument::toJson() const { return QJsonDocument::fromJson(toJsonBytes()).object(); }

OfflineDocument OfflineDocument::copyWith(OfflineSync newSync, std::optional<QJsonObject> newData,
                                          std::optional<OfflineMeta> newMeta) const {
    OfflineDocument d = *this;
    d.sync = std::move(newSync);
    if (newData) d.data = std::move(*newData);
    if (newMeta) d.meta = std::move(*newMeta);
    return d;
}

} // namespace qev
