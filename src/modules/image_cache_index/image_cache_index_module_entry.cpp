/*
 * Records in an SQLite table, for each image URL, the name of its cached file and when it was
 * fetched. The exported table leads to open(), which makes a connection with a name of its own,
 * creates the table if needed and returns an index. The index keeps only that name and looks the
 * connection up for each query.
 */
#include "common_widgets/image_cache_index.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <memory>

namespace qev {

namespace {

// One connection of its own per index, so that several caches (one per window) do not share one.
class SqlImageCacheIndex final : public ImageCacheIndex {
public:
    explicit SqlImageCacheIndex(QString connectionName) : m_connectionName(std::move(connectionName)) {}

    ~SqlImageCacheIndex() override {
        // A connection should be removed only when no handle or query uses it; the temporary one
        // used for closing is gone by the next statement.
        if (QSqlDatabase::contains(m_connectionName)) {
            QSqlDatabase::database(m_connectionName, false).close();
            QSqlDatabase::removeDatabase(m_connectionName);
        }
    }

    std::optional<Record> find(const QString &url) override {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        query.prepare(QStringLiteral("SELECT file_name, fetched_at FROM cache_object WHERE url = ?"));
        query.addBindValue(url);
        // A failed query looks the same to the caller as an unknown URL.
        if (!query.exec() || !query.next()) return std::nullopt;
        return Record{query.value(0).toString(), query.value(1).toLongLong()};
    }

    void store(const QString &url, const Record &record) override {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        // The URL is the primary key, so a second record for it replaces the first.
        query.prepare(
            QStringLiteral("INSERT OR REPLACE INTO cache_object (url, file_name, fetched_at) VALUES (?, ?, ?)"));
        query.addBindValue(url);
        query.addBindValue(record.fileName);
        query.addBindValue(record.fetchedAtMs);
        if (!query.exec())
            qWarning().noquote()
                << QStringLiteral("❌ Image cache record not written: %1").arg(query.lastError().text());
    }

private:
    QString m_connectionName;
};

ImageCacheIndex *open(const QString &path, QString *error) {
    // Atomic, so calls from different threads also get different names.
    static std::atomic<quint64> opened{0};
    const QString connectionName = QStringLiteral("qev_image_cache_%1").arg(++opened);
    // Made first, so that the connection is removed again whatever happens below.
    auto index = std::make_unique<SqlImageCacheIndex>(connectionName);
    // Declared after the index, so on a failed return the handle and the query are destroyed
    // before the index removes the connection.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(path);
    if (!db.open()) {
        if (error) *error = db.lastError().text();
        return nullptr;
    }
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS cache_object ("
                                   "url TEXT PRIMARY KEY, file_name TEXT NOT NULL, "
                                   "fetched_at INTEGER NOT NULL)"))) {
        if (error) *error = query.lastError().text();
        return nullptr;
    }
    // From here the caller owns the index.
    return index.release();
}

} // namespace

extern "C" Q_DECL_EXPORT const ImageCacheIndexModule *qevImageCacheIndexModule() {
    static const ImageCacheIndexModule module{&open};
    return &module;
}

} // namespace qev
