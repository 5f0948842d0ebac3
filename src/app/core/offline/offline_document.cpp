/*
 * Turns local record copies into JSON and back. Reading takes a parsed object apart and throws
 * JsonReadError at the first member of a wrong kind, so no half-read document is returned. Writing
 * goes the other way through one byte buffer that the document hands to its meta and sync parts in
 * turn. The object forms are made by parsing those written bytes, which leaves a single writer to
 * keep in step with the readers. The copyWith methods leave the original as it was.
 */
#include "core/offline/offline_document.h"

#include "core/offline/offline_json.h"
#include "core/utils/json_readers.h"

#include <QJsonDocument>

namespace qev {

QString syncStateName(SyncState state) {
    switch (state) {
    case SyncState::dirty: return QStringLiteral("dirty");
    case SyncState::synced: return QStringLiteral("synced");
    case SyncState::conflict: return QStringLiteral("conflict");
    case SyncState::pendingDelete: return QStringLiteral("pendingDelete");
    }
    // Reached only by a value that matches no enumerator, such as one cast from an integer.
    return QStringLiteral("dirty");
}

SyncState syncStateFromName(const QString &name) {
    // `dirty` is left out because it is the fallback below. A new state has to be added here as
    // well as to the switch, or its written name would read back as `dirty`.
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
    // Missing and null both read as false. Any other kind, such as 1 or "true", has to be stopped
    // here, since toBool(false) would quietly turn it into false and a deleted record would seem
    // to be alive.
    if (!deleted.isUndefined() && !deleted.isNull() && !deleted.isBool())
        throw JsonReadError(QStringLiteral("deleted"),
                            QStringLiteral("expected bool, got %1").arg(json::kindName(deleted)));
    m.deleted = deleted.toBool(false);
    return m;
}

void OfflineMeta::appendJson(QByteArray &out) const {
    out += "{\"accountId\":";
    offlinejson::appendText(out, accountId);
    out += ",\"createdAt\":";
    out += QByteArray::number(createdAt);
    out += ",\"updatedAt\":";
    out += QByteArray::number(updatedAt);
    // Both literals carry the closing brace, so a member added after this one must move it.
    out += deleted ? ",\"deleted\":true}" : ",\"deleted\":false}";
}

QJsonObject OfflineMeta::toJson() const {
    QByteArray out;
    appendJson(out);
    return QJsonDocument::fromJson(out).object();
}

OfflineMeta OfflineMeta::copyWith(qint64 newUpdatedAt, std::optional<bool> newDeleted) const {
    OfflineMeta m = *this;
    // The time is replaced on every copy, while `deleted` keeps its value unless one is given;
    // passing false explicitly brings a deleted record back.
    m.updatedAt = newUpdatedAt;
    if (newDeleted) m.deleted = *newDeleted;
    return m;
}

OfflineSync OfflineSync::fromJson(const QJsonObject &json) {
    OfflineSync s;
    const QJsonValue state = json.value(QStringLiteral("state"));
    // Checked before toString(), which gives empty text for a number or an object and would let it
    // pass as `dirty`. A missing or null state does take that path: empty text matches no name, so
    // the result is `dirty`.
    if (!state.isUndefined() && !state.isNull() && !state.isString())
        throw JsonReadError(QStringLiteral("state"),
                            QStringLiteral("expected string, got %1").arg(json::kindName(state)));
    s.state = syncStateFromName(state.toString());
    s.serverUpdatedAt = offlinejson::integerOrNull(json, QStringLiteral("serverUpdatedAt"));
    s.lastSyncAt = offlinejson::integerOrNull(json, QStringLiteral("lastSyncAt"));
    s.conflictReason = json::textOrNull(json, QStringLiteral("conflictReason"));
    return s;
}

// A whole number, or null.
static void appendNumberOrNull(QByteArray &out, const std::optional<qint64> &value) {
    out += value ? QByteArray::number(*value) : QByteArrayLiteral("null");
}

void OfflineSync::appendJson(QByteArray &out) const {
    out += "{\"state\":";
    offlinejson::appendText(out, syncStateName(state));
    out += ",\"serverUpdatedAt\":";
    appendNumberOrNull(out, serverUpdatedAt);
    out += ",\"lastSyncAt\":";
    appendNumberOrNull(out, lastSyncAt);
    out += ",\"conflictReason\":";
    // An empty reason is written as "" and an absent one as null, so the two stay distinct in the
    // text.
    if (conflictReason) offlinejson::appendText(out, *conflictReason);
    else out += "null";
    out += '}';
}

QJsonObject OfflineSync::toJson() const {
    QByteArray out;
    appendJson(out);
    return QJsonDocument::fromJson(out).object();
}

OfflineSync OfflineSync::copyWith(SyncState newState, std::optional<qint64> newServerUpdatedAt,
                                  std::optional<qint64> newLastSyncAt, std::optional<QString> newConflictReason) const {
    OfflineSync s = *this;
    s.state = newState;
    // For these three, nullopt means "keep", not "clear": a copy going from `conflict` to `synced`
    // still carries the old conflictReason unless the caller passes another or resets the field on
    // the copy.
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
    // The meta and sync objects must both be there, but an empty sync object is accepted and gives
    // `dirty` with its three optional fields unset.
    d.meta = OfflineMeta::fromJson(offlinejson::requiredObject(json, QStringLiteral("meta")));
    d.sync = OfflineSync::fromJson(offlinejson::requiredObject(json, QStringLiteral("sync")));
    return d;
}

QByteArray OfflineDocument::toJsonBytes() const {
    // Written straight into one buffer: this runs for every record of every pull.
    QByteArray out;
    // A starting capacity, not a limit: a longer record makes the buffer grow.
    out.reserve(1024);
    out += "{\"id\":";
    offlinejson::appendText(out, id);
    out += ",\"entity\":";
    offlinejson::appendText(out, entity);
    out += ",\"data\":";
    offlinejson::appendCompact(out, data);
    out += ",\"meta\":";
    meta.appendJson(out);
    out += ",\"sync\":";
    sync.appendJson(out);
    out += '}';
    return out;
}

QJsonObject OfflineDocument::toJson() const { return QJsonDocument::fromJson(toJsonBytes()).object(); }

// The new sync part has no default, so a caller who changes data or meta must also say how the
// copy now stands against the server. The id and entity are carried over unchanged.
OfflineDocument OfflineDocument::copyWith(OfflineSync newSync, std::optional<QJsonObject> newData,
                                          std::optional<OfflineMeta> newMeta) const {
    OfflineDocument d = *this;
    d.sync = std::move(newSync);
    if (newData) d.data = std::move(*newData);
    if (newMeta) d.meta = std::move(*newMeta);
    return d;
}

} // namespace qev
