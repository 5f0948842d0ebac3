#pragma once

#include "core/offline/database_query.h"
#include "core/offline/pending_write.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QLockFile;

namespace qev {

// The open file of one database and its whole content in memory. One exists per file in the
// process: every DocumentDatabase opened on the same path shares it, and the file stays locked
// against other processes until the last of them is closed.
//
// File: a meta line, then one line per record write, appended in commit order; a record's last
// line wins. A commit appends its lines as one buffer; writes to a durable store are flushed to
// the disk before the commit returns. When obsolete lines pass the threshold the live records are
// written to a new file that atomically replaces the old one.
class DatabaseCore {
public:
    static std::shared_ptr<DatabaseCore> acquire(const QString &path);
    // Removes the file of a database that nobody has open.
    static void deleteFile(const QString &path);
    static QString normalizedPath(const QString &path);

    ~DatabaseCore();
    DatabaseCore(const DatabaseCore &) = delete;
    DatabaseCore &operator=(const DatabaseCore &) = delete;

    const QString &path() const { return m_path; }

    std::optional<QJsonObject> get(const QString &store, const QString &key) const;
    QList<DatabaseRecord> find(const QString &store, const DatabaseQuery &query,
                               const PendingOverlay &overlay) const;
    int count(const QString &store, const DatabaseFilter &filter, const PendingOverlay &overlay) const;
    // Keeps an equality index on a field so that finds which pin the field down read only the
    // records holding the wanted values.
    void ensureIndex(const QString &store, const QString &path);
    void ensureDurable(const QString &store) { m_durableStores.insert(store); }

    // Writes the changes to the file, then applies them in memory. When the file write fails the
    // file is cut back to where it was, memory keeps the old values and DatabaseError is thrown.
    void commit(const std::vector<PendingWrite> &writes);

    int lineCount() const { return m_lineCount; }
    int obsoleteLineCount() const { return m_lineCount - 1 - m_liveCount; }

    // Transactions run synchronously; a second one (or a single write) started from inside a
    // transaction body is a programming error and is refused.
    int openTransactions = 0;

private:
    struct StoredRecord {
        QJsonObject value;
        QByteArray json;
    };
    using Records = std::map<QString, StoredRecord>;
    using Entry = Records::value_type; // stays at one address until the record is removed
    struct FieldIndex {
        QStringList steps;
        QHash<QByteArray, QSet<const Entry *>> entriesByValue;
    };
    struct Store {
        Records records;
        QHash<QString, FieldIndex> indexes;
    };

    explicit DatabaseCore(QString path);
    void load();
    qint64 parse(const QByteArray &data);
    void applyLine(const QByteArray &line);
    void createNew();
    void openForAppend();
    void apply(const QString &store, const QString &key, bool deleted, const QJsonObject &value,
               const QByteArray &json);
    void appendToFile(const QByteArray &buffer, bool durable);
    void compactIfNeeded();
    void compact();
    QByteArray metaLine() const;

    template<typename Fn>
    void forEachMatch(const QString &store, const DatabaseFilter &filter, const PendingOverlay &overlay,
                      Fn &&fn) const;

    QString m_path;
    QSet<QString> m_durableStores;
    std::unique_ptr<QLockFile> m_lock;
    QFile m_file;
    qint64 m_fileSize = 0;
    qint64 m_version = 1;
    int m_lineCount = 0; // meta line included
    int m_liveCount = 0;
    std::map<QString, Store> m_stores;
    QString m_brokenReason; // set when the file can no longer be written safely
};

// Builds the file line of one write: "key", then "deleted" (removals only), "store", then "value".
QByteArray databaseLine(const PendingWrite &write);

} // namespace qev
