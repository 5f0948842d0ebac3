#pragma once

#include "core/offline/database_query.h"
#include "core/offline/database_salvage.h"
#include "core/offline/database_transaction.h"

#include <QString>

#include <memory>
#include <optional>
#include <type_traits>

namespace qev {

class DatabaseCore;

// An open embedded document database: named stores of JSON object records under text keys, kept
// wholly in memory and in one JSON-lines file. Every write is one commit; a transaction commits
// all of its changes at once. Calls run synchronously on the caller's thread.
//
// Opening a file that is already open in this process (another window on the same account)
// gives a new handle on the same data; each handle is closed on its own, and a closed handle
// refuses every call with DatabaseError. Another process opening the same file is refused.
class DocumentDatabase {
public:
    // Opens the file, creating it with its meta line when missing. A damaged file is copied aside
    // and salvaged (see DatabaseCore), following `policy`; `recovery()` then tells what was lost.
    // Fails with DatabaseError, leaving the file as it was.
    static std::shared_ptr<DocumentDatabase> open(const QString &path, const SalvagePolicy &policy = {});
    // Deletes the file of a database that is not open; fails when it is open anywhere.
    static void deleteFile(const QString &path);

    ~DocumentDatabase();
    DocumentDatabase(const DocumentDatabase &) = delete;
    DocumentDatabase &operator=(const DocumentDatabase &) = delete;

    void close();
    bool isOpen() const { return m_core != nullptr; }
    const QString &path() const { return m_path; }

    std::optional<QJsonObject> get(const QString &store, const QString &key) const;
    QList<DatabaseRecord> find(const QString &store, const DatabaseQuery &query = {}) const;
    int count(const QString &store, const DatabaseFilter &filter = {}) const;

    void put(const QString &store, const QString &key, const QJsonObject &value);
    void putJson(const QString &store, const QString &key, const QByteArray &json);
    // The same for text that JsonWriter wrote from values (one valid object on one line, always):
    // it is taken as it is, without a check.
    void putWrittenJson(const QString &store, const QString &key, QByteArray json);
    void remove(const QString &store, const QString &key);

    // From now on, commits that change this store reach the disk itself (not only the system's
    // cache) before they return.
    void ensureDurable(const QString &store);
    // Keeps an equality index on a field of a store's records (see DatabaseCore::ensureIndex).
    void ensureIndex(const QString &store, const QString &path);
    // The same for several fields at once (every record is read once).
    void ensureIndexes(const QString &store, const QStringList &paths);

    // Runs `body(DatabaseTransaction &)` and commits its changes when it returns; gives what the
    // body gives. A body that throws leaves the database as it was.
    template<typename F>
    auto transaction(F &&body) -> std::invoke_result_t<F, DatabaseTransaction &> {
        DatabaseTransaction txn(core());
        if constexpr (std::is_void_v<std::invoke_result_t<F, DatabaseTransaction &>>) {
            std::forward<F>(body)(txn);
            txn.commit();
        } else {
            auto result = std::forward<F>(body)(txn);
            txn.commit();
            return result;
        }
    }

    // Many writes in a row, as a pull's page makes them: while a batch is open, the lines of
    // commits to stores that are not durable are held in memory and written to the file together
    // (see DatabaseCore::beginBatch); reads see every commit at once. finish() writes them and
    // fails with DatabaseError when that fails; a batch dropped unfinished writes them too,
    // reporting a failure only as a warning.
    class WriteBatch {
    public:
        explicit WriteBatch(std::shared_ptr<DatabaseCore> core);
        WriteBatch(WriteBatch &&other) noexcept = default;
        WriteBatch &operator=(WriteBatch &&) = delete;
        ~WriteBatch();
        void finish();

    private:
        std::shared_ptr<DatabaseCore> m_core;
    };
    WriteBatch batchWrites();

    // What the open of the file salvaged, when it was damaged (for every handle on the file).
    std::optional<DatabaseRecovery> recovery() const;

    // File statistics: lines in the file (the meta line included) and lines that no longer
    // describe a live record.
    int lineCount() const;
    int obsoleteLineCount() const;
    // Whether a compaction is being written in the background; it is put in place by the event
    // loop, by the next commit or when the file is closed.
    bool isCompacting() const;

private:
    DocumentDatabase(std::shared_ptr<DatabaseCore> core, QString path);
    DatabaseCore &core() const;
    void commitOne(PendingWrite write);

    std::shared_ptr<DatabaseCore> m_core;
    QString m_path;
};

} // namespace qev
