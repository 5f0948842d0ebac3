#pragma once

#include "core/offline/database_salvage.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class Clock;
class DatabaseFileProvider;
class DocumentDatabase;
class DocumentStore;
class IndexStore;
class OutboxStore;
class SyncStateStore;

// Owns the one offline database open in an application instance (one account's) and hands out
// its four stores. Stores handed out earlier keep refusing calls with DatabaseError once their
// database has been closed.
class OfflineModule {
public:
    static const QString notOpenMessage;

    explicit OfflineModule(std::shared_ptr<DatabaseFileProvider> files = nullptr,
                           std::shared_ptr<const Clock> clock = nullptr);
    ~OfflineModule();
    OfflineModule(const OfflineModule &) = delete;
    OfflineModule &operator=(const OfflineModule &) = delete;

    // Opens the account's database (closing another account's first), sets aside outbox events
    // that cannot be read and returns in-flight outbox events of the account to pending. Nothing
    // happens when it is already open. A damaged file is salvaged (see `recovery()`). A failed
    // open leaves the module closed.
    QCoro::Task<void> openForAccount(QString accountId);
    QCoro::Task<void> closeCurrent();
    QCoro::Task<void> deleteDatabase(QString accountId);
    QCoro::Task<void> dispose();

    const std::optional<QString> &currentAccountId() const { return m_currentAccountId; }
    bool isOpenFor(const QString &accountId) const;
    DatabaseFileProvider &databaseFileProvider() const { return *m_files; }
    // When the open database's file was found damaged: the copy of it and what could not be kept
    // (lost outbox events among them).
    std::optional<DatabaseRecovery> recovery() const;

    // Fail with StateError "Database not open. Call openForAccount first." when no
    // database is open.
    std::shared_ptr<DocumentStore> documentStore() const;
    std::shared_ptr<OutboxStore> outboxStore() const;
    std::shared_ptr<SyncStateStore> syncStateStore() const;
    std::shared_ptr<IndexStore> indexStore() const;

private:
    void clear();

    std::shared_ptr<DatabaseFileProvider> m_files;
    std::shared_ptr<const Clock> m_clock;
    std::optional<QString> m_currentAccountId;
    std::shared_ptr<DocumentDatabase> m_database;
    std::shared_ptr<DocumentStore> m_documentStore;
    std::shared_ptr<OutboxStore> m_outboxStore;
    std::shared_ptr<SyncStateStore> m_syncStateStore;
    std::shared_ptr<IndexStore> m_indexStore;
};

} // namespace qev
