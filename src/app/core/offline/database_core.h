#pragma once

#include "core/offline/database_query.h"
#include "core/offline/database_salvage.h"
#include "core/offline/pending_write.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>

#include <array>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace qev {

class ProcessLock;

// The open file of one database and its whole content in memory. One exists per file in the
// process: every DocumentDatabase opened on the same path shares it, and the file stays locked
// against other processes until the last of them is closed.
//
// File: a meta line, then one line per record write, appended in commit order; a record's last
// line wins. A commit appends its lines as one buffer; writes to a durable store are flushed to
// the disk before the commit returns. When obsolete lines pass the threshold the live records are
// written to a new file that atomically replaces the old one; that file is written on a worker
// thread, with the commits made meanwhile (see CompactionJob), so a commit never waits for it.
//
// Commits of several lines: each of their lines ends with two more members, "commit" (the byte
// offset in the file of the commit's first line) and "more" (how many lines of the same commit
// follow it), e.g. {"key":"k","store":"s","value":{...},"commit":8130,"more":2}. A reader applies
// such a commit only once it has read all of its lines, so a commit cut short by a crash or power
// cut is dropped whole; single-line commits carry no marks (a line is whole or unreadable).
//
// The meta line of a file written by a compaction names how many record lines the compaction
// wrote ("lines"); a file that ends before them was cut short and is treated as damaged.
//
// Opening: a cut last commit (an unterminated line, or a commit missing its last lines at the
// end of the file) is cut away. Any other unreadable line means damage: the file is copied aside
// as "<name>.damaged-<time>", every whole commit that can be read (before and after the damage)
// is kept, the salvage policy is applied, and the file is rewritten from what was kept.
//
// Code: database_core.cpp holds the records, their indexes and the queries; the opening (and the
// reading again after a failed write) is in database_loader.cpp, the commits and file writes in
// database_writer.cpp, the compaction in database_compaction.cpp (its job in
// database_compaction_job.h).
class DatabaseCore {
public:
    static std::shared_ptr<DatabaseCore> acquire(const QString &path, const SalvagePolicy &policy = {});
    // Removes the file of a database that nobody has open.
    static void deleteFile(const QString &path);
    static QString normalizedPath(const QString &path);

    ~DatabaseCore();
    DatabaseCore(const DatabaseCore &) = delete;
    DatabaseCore &operator=(const DatabaseCore &) = delete;

    const QString &path() const { return m_path; }

    std::optional<QJsonObject> get(const QString &store, const QString &key) const;
    QList<DatabaseRecord> find(const QString &store, const DatabaseQuery &query, const PendingOverlay &overlay) const;
    int count(const QString &store, const DatabaseFilter &filter, const PendingOverlay &overlay) const;
    // Keeps an equality index on a field so that finds which pin the field down read only the
    // records holding the wanted values.
    void ensureIndex(const QString &store, const QString &path) { ensureIndexes(store, {path}); }
    // The same for several fields, reading every record once.
    void ensureIndexes(const QString &store, const QStringList &paths);
    void ensureDurable(const QString &store) { m_durableStores.insert(store); }

    // Writes the changes to the file, then applies them in memory. When the file write fails the
    // file is cut back to where it was, memory keeps the old values and DatabaseError is thrown.
    void commit(const std::vector<PendingWrite> &writes);

    // While a batch is open, the lines of commits that change no durable store are held in memory
    // and written together: when the last batch ends, when they pass 1 MB, or before a durable
    // commit's lines. Memory (and so every read) has them at once. A write of held lines that
    // fails (a full disk, an I/O error) cuts the file back to the last whole write and fails; the
    // next commit first reads memory back from the file as last committed (dropping the held
    // commits it lacks) and goes on, so the database recovers without being opened again.
    void beginBatch() { ++m_batches; }
    // Ends a batch; the last one writes the held lines (DatabaseError when that fails).
    void endBatch();

    // What the open of this file salvaged, when it was damaged.
    const std::optional<DatabaseRecovery> &recovery() const { return m_recovery; }

    bool isCompacting() const { return m_compaction != nullptr; }
    int lineCount() const { return m_lineCount; }
    int obsoleteLineCount() const { return m_lineCount - 1 - m_liveCount; }

    // Transactions run synchronously; a second one (or a single write) started from inside a
    // transaction body is a programming error and is refused.
    int openTransactions = 0;

private:
    // A record is kept as its file text only; its parsed value is made when it is used (and kept
    // a while in ParsedValues), so memory stays near the file's size.
    // The first indexes of a store note the value a record is filed under in the record itself
    // (room a map node has anyway); any more keep it in a table of their own.
    static constexpr int kNumbersInRecord = 2;
    struct StoredRecord {
        QByteArray json;
        // Per index: the number of the value the record is filed under (0: none).
        mutable std::array<quint32, kNumbersInRecord> filedUnder{};
    };
    using Records = std::map<QString, StoredRecord>;
    using Entry = Records::value_type; // stays at one address until the record is removed
    // An equality index: the distinct values of a field, each with a number and its records.
    struct FieldIndex {
        QStringList steps;
        QList<QByteArray> utf8Steps; // the same, as the file writes them
        int slot = -1;               // where records note their value's number; -1: numberOfEntry
        struct Bucket {
            QByteArray key; // the value's index key; empty while the number is free
            QJsonValue value;
            QSet<const Entry *> entries;
        };
        std::vector<Bucket> buckets; // by value number - 1
        std::vector<quint32> freeNumbers;
        QHash<QByteArray, quint32> numberOfKey;
        QHash<const Entry *, quint32> numberOfEntry; // for an index without a slot

        quint32 numberOf(const Entry &entry) const {
            return slot >= 0 ? entry.second.filedUnder[size_t(slot)] : numberOfEntry.value(&entry, 0);
        }
        // The records filed under the value of this index key, or none.
        const QSet<const Entry *> *entriesUnder(const QByteArray &key) const {
            const quint32 number = numberOfKey.value(key, 0);
            return number ? &buckets[number - 1].entries : nullptr;
        }
        quint32 lastFiled = 0; // the number of the value filed last
        void file(const Entry &entry, const QJsonValue &value);
        // The number of a value, given one when no record holds it yet.
        quint32 numberFor(const QJsonValue &value);
        void unfile(const Entry &entry);
    };
    // The parsed values of the records used last, up to a budget of their texts' bytes.
    class ParsedValues {
    public:
        std::optional<QJsonObject> find(const Entry *entry);
        void keep(const Entry *entry, const QJsonObject &value, qsizetype bytes);
        void forget(const Entry *entry);

    private:
        struct Kept {
            const Entry *entry;
            QJsonObject value;
            qsizetype bytes;
        };
        std::list<Kept> m_order; // the latest used last
        QHash<const Entry *, std::list<Kept>::iterator> m_byEntry;
        qsizetype m_bytes = 0;
    };
    struct Store {
        Records records;
        QHash<QString, FieldIndex> indexes;
    };

    struct Loader;
    friend struct Loader;

    explicit DatabaseCore(QString path);
    void load(const SalvagePolicy &policy);
    void salvage(const QByteArray &data, QList<LostLine> lost, const QHash<QString, int> &lastWriteLine,
                 const SalvagePolicy &policy);
    void writeWholeFile();
    void createNew();
    void openForAppend();
    // A record's value; DatabaseError when its text is damaged after all. `keep`: remember it for
    // the next use (reads of single records), rather than parse it again (scans of whole stores).
    QJsonObject valueOf(const Entry &entry, bool keep = true) const;
    // The values of many records at once (a scan): parsed on several threads when there are many.
    std::vector<QJsonObject> valuesOf(const std::vector<const Entry *> &entries) const;
    void apply(const QString &store, const QString &key, bool deleted, const std::optional<QJsonObject> &value,
               const QByteArray &json);
    // A record's value in an index: read from `parsed` when given, else from its text without
    // parsing it whole where that can be done.
    QJsonValue indexedValue(const FieldIndex &index, const Entry &entry, const QJsonObject *parsed) const;
    void appendToFile(const QByteArray &buffer, bool durable);
    // Writes the held lines; DatabaseError (and memory to be read again) when that fails.
    void writeHeld();
    // After a failed write left memory ahead of the file (or the file's end torn, or no handle to
    // it), makes them agree again: the file cut back to its last whole commit, memory read from
    // it. DatabaseError, and another try at the next commit, while the file cannot be repaired.
    void recoverIfBroken();
    void compactIfNeeded();
    struct CompactionJob;
    void startCompaction();
    // Copies the next records of the compaction's snapshot, at most `budget`; once all are
    // copied, hands the job to its worker.
    void copySnapshot(size_t budget);
    // When the compaction has ended, goes on in the new file (or the old one, when it failed).
    void settleCompaction();
    // The same for a compaction known to have ended.
    void finishCompaction();
    QByteArray metaLine(std::optional<int> compactedLines = std::nullopt) const;

    // `fn(key, value)` for each record that passes; with `valueNeeded` false, a filter on indexed
    // fields only is decided from the indexes, without parsing, and `value` is empty. Gives
    // whether the records came in the order of their keys.
    template<bool valueNeeded = true, typename Fn>
    bool forEachMatch(const QString &store, const DatabaseFilter &filter, const PendingOverlay &overlay, Fn &&fn) const;

    QString m_path;
    QSet<QString> m_durableStores;
    std::unique_ptr<ProcessLock> m_lock;
    int m_fd = -1;         // the file, open for appending
    qint64 m_fileSize = 0; // what has been written to the file
    int m_batches = 0;
    QByteArray m_held; // lines to append after m_fileSize (see beginBatch)
    qint64 m_version = 1;
    int m_lineCount = 0; // meta line included
    int m_liveCount = 0;
    std::map<QString, Store> m_stores;
    QString m_brokenReason;                      // why memory and file may disagree (see recoverIfBroken)
    std::shared_ptr<CompactionJob> m_compaction; // the running compaction
    std::unique_ptr<QTimer> m_settleTimer;
    int m_compactionRetryAt = 0;
    std::optional<DatabaseRecovery> m_recovery;
    mutable ParsedValues m_parsed;
};

// Where a line stands in a commit of several lines (see DatabaseCore).
struct CommitMark {
    qint64 commit = 0; // byte offset of the commit's first line
    int more = 0;      // lines of the commit after this one
};

// Builds the file line of one write: "key", then "deleted" (removals only), "store", then "value",
// then the commit marks of a line of a multi-line commit.
QByteArray databaseLine(const PendingWrite &write, std::optional<CommitMark> mark = std::nullopt);

} // namespace qev
