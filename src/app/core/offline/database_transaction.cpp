/*
 * Buffers writes against a DatabaseCore and hands them over together on commit. Each put or remove
 * becomes a PendingWrite in a list that holds at most one entry per record, with a position map to
 * find it. Reads consult that buffer as well as the core, so a transaction sees its own changes
 * before they are committed. Destroying it without a commit passes nothing on.
 */
#include "core/offline/database_transaction.h"

#include "core/offline/database_core.h"
#include "core/offline/database_error.h"
#include "core/offline/json_check.h"
#include "core/utils/json_writer.h"

#include <QJsonDocument>

namespace qev {

PendingWrite pendingValue(const QString &store, const QString &key, const QByteArray &json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject())
        throw DatabaseError(QStringLiteral("The value of record %1 in store %2 is not a JSON object").arg(key, store));
    // Text with line breaks is written anew in compact form, so the stored text stays on one line;
    // other text is kept byte for byte.
    if (json.contains('\n') || json.contains('\r')) return pendingValue(store, key, doc.object());
    return PendingWrite{store, key, false, doc.object(), json};
}

PendingWrite pendingText(const QString &store, const QString &key, const QByteArray &json) {
    // Anything but one JSON object on one line goes the long way, which refuses or rewrites it.
    if (json.contains('\n') || json.contains('\r') || !isJsonObject(json)) return pendingValue(store, key, json);
    // Only the text is filled and the object stays empty, which spares building the parsed value.
    return PendingWrite{store, key, false, {}, json, false};
}

PendingWrite pendingValue(const QString &store, const QString &key, const QJsonObject &value) {
    return PendingWrite{store, key, false, value, JsonWriter::compact(value)};
}

// The count is raised only after the check, so a refused transaction, whose destructor never runs,
// leaves it untouched.
DatabaseTransaction::DatabaseTransaction(DatabaseCore &core) : m_core(core) {
    if (m_core.openTransactions > 0)
        throw DatabaseError(QStringLiteral("A transaction is already running on the offline database"));
    ++m_core.openTransactions;
}

DatabaseTransaction::~DatabaseTransaction() { --m_core.openTransactions; }

// The separator keeps "ab" + "c" apart from "a" + "bc", provided store names contain no line
// break.
static QString positionKey(const QString &store, const QString &key) { return store + QLatin1Char('\n') + key; }

// The result points into `m_writes`, so it must not outlive the next recorded write. Deletions are
// included.
PendingOverlay DatabaseTransaction::overlay(const QString &store) const {
    PendingOverlay out;
    for (const PendingWrite &w : m_writes)
        if (w.store == store) out.insert(w.key, &w);
    return out;
}

std::optional<QJsonObject> DatabaseTransaction::get(const QString &store, const QString &key) const {
    if (auto it = m_positions.constFind(positionKey(store, key)); it != m_positions.constEnd()) {
        const PendingWrite &w = m_writes[*it];
        // A buffered deletion must answer here, since the core has not been told of it yet.
        if (w.deleted) return std::nullopt;
        return w.value;
    }
    return m_core.get(store, key);
}

QList<DatabaseRecord> DatabaseTransaction::find(const QString &store, const DatabaseQuery &query) const {
    return m_core.find(store, query, overlay(store));
}

int DatabaseTransaction::count(const QString &store, const DatabaseFilter &filter) const {
    return m_core.count(store, filter, overlay(store));
}

void DatabaseTransaction::record(PendingWrite write) {
    const QString pos = positionKey(write.store, write.key);
    if (auto it = m_positions.constFind(pos); it != m_positions.constEnd()) {
        // A repeated write replaces the earlier one in its old place: A, B, then A again leaves
        // the new A before B.
        m_writes[*it] = std::move(write);
        return;
    }
    m_positions.insert(pos, m_writes.size());
    m_writes.push_back(std::move(write));
}

void DatabaseTransaction::put(const QString &store, const QString &key, const QJsonObject &value) {
    record(pendingValue(store, key, value));
}

void DatabaseTransaction::putJson(const QString &store, const QString &key, const QByteArray &json) {
    record(pendingValue(store, key, json));
}

void DatabaseTransaction::remove(const QString &store, const QString &key) {
    record(PendingWrite{store, key, true, {}, {}});
}

void DatabaseTransaction::commit() { m_core.commit(m_writes); }

} // namespace qev
