#pragma once

#include "core/offline/database_query.h"
#include "core/offline/pending_write.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace qev {

class DatabaseCore;

// The changes of one transaction, collected while its body runs and written as one commit when
// the body returns. Reads inside the body see the body's own changes. When the body throws,
// nothing is written.
class DatabaseTransaction {
public:
    DatabaseTransaction(const DatabaseTransaction &) = delete;
    DatabaseTransaction &operator=(const DatabaseTransaction &) = delete;
    ~DatabaseTransaction();

    std::optional<QJsonObject> get(const QString &store, const QString &key) const;
    QList<DatabaseRecord> find(const QString &store, const DatabaseQuery &query = {}) const;
    int count(const QString &store, const DatabaseFilter &filter = {}) const;

    void put(const QString &store, const QString &key, const QJsonObject &value);
    // `json` is the value's compact JSON text with its members in the order the file should
    // show them.
    void putJson(const QString &store, const QString &key, const QByteArray &json);
    void remove(const QString &store, const QString &key);

private:
    friend class DocumentDatabase;
    explicit DatabaseTransaction(DatabaseCore &core);
    void record(PendingWrite write);
    PendingOverlay overlay(const QString &store) const;
    void commit();

    DatabaseCore &m_core;
    std::vector<PendingWrite> m_writes; // one per record, in the order records were first changed
    QHash<QString, size_t> m_positions; // store + '\n' + key -> position in m_writes
};

// Parses a record value given as JSON text; fails with DatabaseError when it is not an object.
// Text spread over several lines is written compactly instead, so each record stays on one line.
PendingWrite pendingValue(const QString &store, const QString &key, const QByteArray &json);
PendingWrite pendingValue(const QString &store, const QString &key, const QJsonObject &value);
// The same for a write outside a transaction: the text is checked rather than parsed.
PendingWrite pendingText(const QString &store, const QString &key, const QByteArray &json);

} // namespace qev
