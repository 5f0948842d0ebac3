#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>

#include <memory>

namespace qev {

class DocumentDatabase;

// Finds, opens, closes and deletes the database file of each account:
// "<application data>/offline_dbs/vyx_offline_<account>.db". The account key is made safe for a
// file name first (with a hash of the raw key, so two keys never share a file). A database left
// in the documents folder by earlier versions is copied over once, on the first open.
class DatabaseFileProvider {
public:
    static const QString folderName;

    // Empty folders mean the platform's application data and documents folders.
    explicit DatabaseFileProvider(QString supportFolder = {}, QString documentsFolder = {});
    ~DatabaseFileProvider();

    // The account's open database: the cached one, else the file opened (and created when
    // missing). Fails with DatabaseError.
    QCoro::Task<std::shared_ptr<DocumentDatabase>> openDatabase(QString accountId);
    QCoro::Task<void> closeDatabase(QString accountId);
    QCoro::Task<void> closeAll();
    // Closes the account's database and deletes its file; fails with DatabaseError when the file
    // cannot be deleted (also when another window or process has it open).
    QCoro::Task<void> deleteDatabase(QString accountId);

    static QString fileNameFor(const QString &accountId);
    QString folderPath() const;

private:
    QString getDatabasePath(const QString &accountId) const;
    void migrateLegacyDatabaseIfNeeded(const QString &accountId, const QString &path) const;

    QString m_supportFolder;
    QString m_documentsFolder;
    QHash<QString, std::shared_ptr<DocumentDatabase>> m_cache;
};

} // namespace qev
