/*
 * Keeps one engine and one scheduler for an offline module and drives them for the application.
 * The two are built together and dropped together by dispose, and a later access builds a new
 * pair. Timed and immediate full cycles go through the scheduler and push-only cycles straight to
 * the engine, while a full resync takes the account's lock itself and holds it from clearing the
 * data to the end of its own cycle. The coroutines hold shared pointers in locals, so a dispose
 * during a suspension does not destroy what they are using.
 */
#include "core/sync/sync_module.h"

#include "core/exceptions/state_error.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_database.h"
#include "core/offline/document_store.h"
#include "core/offline/index_store.h"
#include "core/offline/offline_module.h"
#include "core/offline/sync_state_store.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_registry.h"
#include "core/sync/sync_scheduler.h"
#include "core/sync/timer_source.h"
#include "core/utils/clock.h"

#include <QDateTime>
#include <QDebug>

namespace qev {

const QString SyncModule::notOpenForAccountMessage = QStringLiteral("Offline module must be open for account: ");

namespace {

// Everything the pull phase rebuilds; the outbox is not among them: it holds writes (paid
// invoices) that exist nowhere else.
QCoro::Task<void> clearPulledData(OfflineModule &offline, QString accountId) {
    // One transaction empties all four stores, so documents, cursors and indexes go together.
    const auto database = co_await offline.databaseFileProvider().openDatabase(accountId);
    database->transaction([](DatabaseTransaction &txn) {
        for (const QString &store : {DocumentStore::storeName, SyncStateStore::storeName, IndexStore::barcodeStoreName,
                                     IndexStore::namePrefixStoreName}) {
            for (const DatabaseRecord &record : txn.find(store)) txn.remove(store, record.key);
        }
    });
}

} // namespace

SyncModule::SyncModule(std::shared_ptr<OfflineModule> offline, std::shared_ptr<SyncApi> api, SyncModuleConfig config)
    : m_offline(std::move(offline)), m_api(std::move(api)), m_config(std::move(config)),
      m_registry(std::make_shared<const SyncRegistry>(createDefaultRegistry())) {
    if (!m_config.clock) m_config.clock = std::make_shared<SystemClock>();
    if (!m_config.timers) m_config.timers = TimerSource::eventLoop();
    // Sharing the lock is what keeps two facades from running cycles of the same account side by
    // side.
    if (!m_config.lock) m_config.lock = SyncLock::processWide();
    m_offline->documentStore(); // fails without an open database
    initializeEngine();
}

SyncModule::~SyncModule() { dispose(); }

// Gives seconds since the epoch, which depend on the computer's zone: at UTC+9 it is 946684800 -
// 32400 = 946652400.
qint64 SyncModule::resyncCursorTime() {
    return QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
}

void SyncModule::initializeEngine() {
    m_engine = SyncEngine::create(m_offline, m_api, m_registry, m_config.lock,
                                  RetryPolicy(m_config.clock, m_config.random), m_config.clock);
    m_scheduler = SyncScheduler::create(m_engine, SyncSchedulerConfig{m_config.interval}, m_config.timers);
}

// Rebuilds both when either is missing, since a scheduler keeps the engine it was created with.
// After dispose this yields a scheduler that has not been started.
void SyncModule::ensureEngine() {
    if (!m_engine || !m_scheduler) initializeEngine();
}

std::shared_ptr<SyncScheduler> SyncModule::scheduler() {
    ensureEngine();
    return m_scheduler;
}

std::shared_ptr<SyncEngine> SyncModule::engine() {
    ensureEngine();
    return m_engine;
}

// Stopping comes before the reset because a suspended coroutine may still own the scheduler and
// keep it alive. The null check lets the destructor call this again after an explicit dispose.
void SyncModule::dispose() {
    if (m_scheduler) m_scheduler->stop();
    m_scheduler.reset();
    m_engine.reset();
}

QCoro::Task<void> SyncModule::startForAccount(QString accountId) {
    if (!m_offline->isOpenFor(accountId)) throw StateError(notOpenForAccountMessage + accountId);
    const auto scheduler = this->scheduler();
    co_await scheduler->start(accountId);
}

QCoro::Task<SyncContext> SyncModule::syncNow() {
    const auto scheduler = this->scheduler();
    co_return co_await scheduler->syncNow();
}

QCoro::Task<void> SyncModule::pushOnly(QString accountId) {
    const auto engine = this->engine();
    co_await engine->pushOnly(accountId);
}

QCoro::Task<SyncContext> SyncModule::fullResync(QString accountId) {
    if (!m_offline->isOpenFor(accountId)) throw StateError(notOpenForAccountMessage + accountId);
    // Copied before the first suspension: nothing after it reads a member, so the resync can
    // finish although the facade is gone.
    const auto offline = m_offline;
    const auto lock = m_config.lock;
    const auto registry = m_registry;
    auto scheduler = this->scheduler();
    auto engine = m_engine;
    scheduler->stop();

    // Waits for the account's running cycle (of this or any other window) to end.
    std::unique_ptr<SyncLease> lease = co_await lock->acquire(accountId);
    // Checked again because another account's database may have been opened during the wait.
    if (!offline->isOpenFor(accountId)) throw StateError(notOpenForAccountMessage + accountId);

    // A handler cannot contain co_await, so the failure is kept until the scheduler has been
    // restarted.
    std::exception_ptr failure;
    try {
        co_await clearPulledData(*offline, accountId);
        const auto syncState = offline->syncStateStore();
        const qint64 cursor = resyncCursorTime();
        for (const SyncSpec &entitySpec : registry->specs()) {
            if (entitySpec.supportsPull()) co_await syncState->setLastPulledAt(accountId, entitySpec.entity, cursor);
        }
        qInfo().noquote() << QStringLiteral("SyncModule: offline data of %1 cleared for a full resync").arg(accountId);
    } catch (...) {
        failure = std::current_exception();
    }

    // The scheduler's first cycle finds the lock held and steps aside; the resync's own cycle pulls
    // everything, and the timed cycles follow from there. A failed clearing still leaves sync
    // running.
    co_await scheduler->start(accountId);
    // Leaves before the pull; unwinding drops the lease and so frees the lock.
    if (failure) std::rethrow_exception(failure);
    // Uses the lease already held, as syncNow would find the lock taken and end as busy.
    SyncResult resynced = co_await engine->syncHolding(*lease, true);
    co_return std::move(resynced.context);
}

} // namespace qev
