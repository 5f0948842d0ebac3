#include "core/offline/database_file_provider.h"

#include "core/offline/database_error.h"
#include "core/offline/document_database.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "core/utils/private_files.h"
#include "core/utils/safe_key.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace qev {

const QString DatabaseFileProvider::folderName = QStringLiteral("offline_dbs");

namespace {
const QString kFilePrefix = QStringLiteral("vyx_offline_");
const QString kFileSuffix = QStringLiteral(".db");
// Beside the new file: says the legacy file was copied, so it is never copied again, not even
// after the new file has been deleted on purpose.
const QString kMigratedSuffix = QStringLiteral(".legacy_migrated");

QString baseFolder(const QString &injected, QStandardPaths::StandardLocation location) {
    return injected.isEmpty() ? QStandardPaths::writableLocation(location) : injected;
}

// Copies through a temporary file that takes the target's name only when complete.
void copyFile(const QString &from, const QString &to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) throw DatabaseError(in.errorString());
    PrivateSaveFile out(to);
    if (!out.open()) throw DatabaseError(out.errorString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) throw DatabaseError(in.errorString());
        if (!out.write(chunk)) throw DatabaseError(out.errorString());
    }
    if (!out.commit()) throw DatabaseError(out.errorString());
}

// When an account's file is damaged: the pull cursors go, so that the back office sends every
// document again, and an outbox event whose last write was lost is set aside as unreadable rather
// than sent again in an older state (it may have been delivered already).
SalvagePolicy accountSalvagePolicy() {
    SalvagePolicy policy;
    policy.clearedStores = {SyncStateStore::storeName};
    policy.staleRecord = [](const QString &store, const QString &, const QJsonObject &kept,
                            const QString &reason) -> std::optional<QByteArray> {
        if (store != OutboxStore::storeName) return std::nullopt;
        const QString status = kept.value(QStringLiteral("status")).toString();
        if (status == outboxStatusName(OutboxStatus::succeeded) || status == outboxStatusName(OutboxStatus::dead))
            return std::nullopt;
        return OutboxStore::unreadableValue(kept, QDateTime::currentSecsSinceEpoch(), reason);
    };
    return policy;
}
} // namespace

DatabaseFileProvider::DatabaseFileProvider(QString supportFolder, QString documentsFolder)
    : m_supportFolder(std::move(supportFolder)), m_documentsFolder(std::move(documentsFolder)) {}

DatabaseFileProvider::~DatabaseFileProvider() = default;

QString DatabaseFileProvider::fileNameFor(const QString &accountId) {
    return kFilePrefix + uniqueSafeKeyPart(accountId) + kFileSuffix;
}

QString DatabaseFileProvider::folderPath() const {
    return QDir(baseFolder(m_supportFolder, QStandardPaths::AppDataLocation)).filePath(folderName);
}

QCoro::Task<std::shared_ptr<DocumentDatabase>> DatabaseFileProvider::openDatabase(QString accountId) {
    if (auto cached = m_cache.value(accountId); cached && cached->isOpen()) co_return cached;
    auto database = DocumentDatabase::open(getDatabasePath(accountId), accountSalvagePolicy());
    m_cache.insert(accountId, database);
    co_return database;
}

QCoro::Task<void> DatabaseFileProvider::closeDatabase(QString accountId) {
    if (auto database = m_cache.take(accountId)) database->close();
    co_return;
}

QCoro::Task<void> DatabaseFileProvider::closeAll() {
    const auto open = std::exchange(m_cache, {});
    for (const auto &database : open) database->close();
    co_return;
}

QCoro::Task<void> DatabaseFileProvider::deleteDatabase(QString accountId) {
    co_await closeDatabase(accountId);
    DocumentDatabase::deleteFile(getDatabasePath(accountId));
}

QString DatabaseFileProvider::getDatabasePath(const QString &accountId) const {
    const QString folder = folderPath();
    // The app data folder above it holds the other accounts' databases and the preferences.
    makePrivateFolder(QFileInfo(folder).absolutePath());
    if (!makePrivateFolder(folder)) throw DatabaseError(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString path = QDir(folder).filePath(fileNameFor(accountId));
    migrateLegacyDatabaseIfNeeded(accountId, path);
    return path;
}

void DatabaseFileProvider::migrateLegacyDatabaseIfNeeded(const QString &accountId, const QString &path) const {
    try {
        if (QFileInfo::exists(path) || QFileInfo::exists(path + kMigratedSuffix)) return;
        // Earlier versions put the raw account key into the name; only a key that is a plain
        // file name can have made one, and only such a key may be looked up.
        if (accountId.isEmpty() || accountId.contains(QLatin1Char('/')) || accountId.contains(QLatin1Char('\\')) ||
            accountId.contains(QChar(0)))
            return;
        const QString documents = baseFolder(m_documentsFolder, QStandardPaths::DocumentsLocation);
        if (documents.isEmpty()) return;
        const QString legacy = QDir(documents).filePath(folderName + QLatin1Char('/') + kFilePrefix + accountId +
                                                        kFileSuffix);
        if (!QFileInfo(legacy).isFile()) return;
        copyFile(legacy, path);
        if (QString reason; !writePrivateFile(path + kMigratedSuffix, QFile::encodeName(legacy) + '\n', &reason))
            qWarning().noquote()
                << QStringLiteral("❌ Could not mark the legacy offline database as copied: %1").arg(reason);
        qInfo().noquote() << QStringLiteral("✅ Copied the legacy offline database %1 to %2").arg(legacy, path);
    } catch (const std::exception &e) {
        // The database then opens, or is created, at the new location.
        qWarning().noquote()
            << QStringLiteral("❌ Could not copy the legacy offline database: %1").arg(QString::fromUtf8(e.what()));
    }
}

} // namespace qev
