/*
 * Keeps at most one account's database open and builds the stores that work on it. Opening closes
 * another account's database, prepares the outbox, and only then fills the members, which are set
 * and cleared together. The store getters therefore work between a successful open and the next
 * close, and throw StateError otherwise.
 */
#include "core/offline/offline_module.h"

#include "core/exceptions/state_error.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_database.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "core/utils/clock.h"

#include <QDebug>

namespace qev {

const QString OfflineModule::notOpenMessage = QStringLiteral("Database not open. Call openForAccount first.");

// A null argument is replaced by a default, so the other methods use both pointers unchecked.
OfflineModule::OfflineModule(std::shared_ptr<DatabaseFileProvider> files, std::shared_ptr<const Clock> clock)
    : m_files(files ? std::move(files) : std::make_shared<DatabaseFileProvider>()),
      m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {}

OfflineModule::~OfflineModule() {
    // A destructor cannot co_await, so the database is closed directly here instead of through
    // closeCurrent().
    if (m_database) m_database->close();
}

bool OfflineModule::isOpenFor(const QString &accountId) const { return m_database && m_currentAccountId == accountId; }

// The id is taken by value because the coroutine may be suspended after the caller's string is
// gone.
QCoro::Task<void> OfflineModule::openForAccount(QString accountId) {
    if (m_currentAccountId && *m_currentAccountId != accountId) co_await closeCurrent();
    if (isOpenFor(accountId)) co_return;

    auto database = co_await m_files->openDatabase(accountId);
    // The module counts as open only once the outbox is ready; a failure on the way closes the
    // file again and leaves the module closed.
    std::shared_ptr<OutboxStore> outbox;
    // C++ does not allow co_await inside a catch block, so the exception is held here until the
    // file has been closed, then thrown on.
    std::exception_ptr failure;
    try {
        outbox = std::make_shared<OutboxStore>(database, m_clock);
        co_await outbox->setAsideUnreadable();
        co_await outbox->resetInflight(accountId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        co_await m_files->closeDatabase(accountId);
        std::rethrow_exception(failure);
    }
    // Only losses that may concern the outbox are logged; the full account stays available through
    // recovery().
    if (const auto recovery = database->recovery()) {
        for (const LostLine &line : recovery->linesThatMayHold(OutboxStore::storeName))
            qWarning().noquote()
                << QStringLiteral(
                       "❌ Offline database %1: an outbox event may be lost at %2; the damaged file is kept as %3")
                       .arg(database->path(), line.describe(), recovery->damagedCopyPath);
    }
    // Nothing is awaited from here on, so no other coroutine on this thread can run while the
    // members are partly set.
    m_database = database;
    m_currentAccountId = accountId;
    m_documentStore = std::make_shared<DocumentStore>(database, m_clock);
    m_outboxStore = std::move(outbox);
    m_syncStateStore = std::make_shared<SyncStateStore>(database);
    m_indexStore = std::make_shared<IndexStore>(database);
}

std::optional<DatabaseRecovery> OfflineModule::recovery() const {
    return m_database ? m_database->recovery() : std::nullopt;
}

void OfflineModule::clear() {
    m_currentAccountId.reset();
    m_database.reset();
    m_documentStore.reset();
    m_outboxStore.reset();
    m_syncStateStore.reset();
    m_indexStore.reset();
}

QCoro::Task<void> OfflineModule::closeCurrent() {
    if (!m_currentAccountId) co_return;
    // Copied because clear() empties the optional. Clearing before the await makes the getters
    // refuse at once, while the file is still being closed, and leaves the module closed even if
    // that fails.
    const QString accountId = *m_currentAccountId;
    clear();
    co_await m_files->closeDatabase(accountId);
}

QCoro::Task<void> OfflineModule::deleteDatabase(QString accountId) {
    // The module's own stores are dropped before their file goes; another account's open database
    // is left alone.
    if (m_currentAccountId == accountId) co_await closeCurrent();
    co_await m_files->deleteDatabase(accountId);
}

QCoro::Task<void> OfflineModule::dispose() {
    co_await closeCurrent();
    co_await m_files->closeAll();
}

template<typename T>
static std::shared_ptr<T> openStore(const std::shared_ptr<T> &store) {
    // The caller gets shared ownership, so a store already handed out outlives clear().
    if (!store) throw StateError(OfflineModule::notOpenMessage);
    return store;
}

std::shared_ptr<DocumentStore> OfflineModule::documentStore() const { return openStore(m_documentStore); }
std::shared_ptr<OutboxStore> OfflineModule::outboxStore() const { return openStore(m_outboxStore); }
std::shared_ptr<SyncStateStore> OfflineModule::syncStateStore() const { return openStore(m_syncStateStore); }
std::shared_ptr<IndexStore> OfflineModule::indexStore() const { return openStore(m_indexStore); }

} // namespace qev
