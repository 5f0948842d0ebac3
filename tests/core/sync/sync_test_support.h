/*
 * Assembles a whole sync stack for one test: a fake back office that listens for real requests, a
 * signed-in session with its REST client, the sync adapter, and an offline database in a temporary
 * folder. One manual clock drives the timers, the lock, the session and the fake's data, so a
 * retry comes due only when a test advances the timers. A test typically builds the harness,
 * queues outbox events or adds back office records, runs a cycle on a module from the harness, and
 * then reads the outcome from the local database or from the fake.
 */
#pragma once

#include "../storage/storage_fixture.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"
#include "backoffice/sync_fake_data.h"
#include "core/constants/env_file.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_log_files.h"
#include "core/offline/database_file_provider.h"
#include "core/offline/document_database.h"
#include "core/offline/document_store.h"
#include "core/offline/offline_module.h"
#include "core/offline/outbox_store.h"
#include "core/offline/sync_state_store.h"
#include "core/sync/havero_sync_api.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_lock.h"
#include "core/sync/sync_module.h"
#include "core/sync/timer_source.h"
#include "run_task.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>
#include <vector>

namespace qev {

namespace synctest {

using testsupport::runTask;

// `kAccount` is the local key of session and database; the two numbers are the account and the
// store as the fake back office knows them.
inline const QString kAccount = QStringLiteral("u1");
inline constexpr int kBackOfficeAccount = 501;
inline constexpr int kStore = 101;

// Test JSON is written with single quotes to keep it readable.
inline QByteArray j(const char *text) { return QByteArray(text).replace('\'', '"'); }

// The body is sent as given, so it may be broken or of the wrong shape while still being announced
// as JSON.
inline FakeFault jsonReply(int status, const QByteArray &body) {
    return FakeFault::replyWith(FakeReply::raw(status, body, "application/json"));
}

// One-shot timers that fire only when the test moves the manual clock past them. Like real timers
// they run on elapsed time: setting the wall clock neither fires nor delays them.
class ManualTimers final : public TimerSource {
public:
    explicit ManualTimers(std::shared_ptr<ManualClock> clock) : m_clock(std::move(clock)) {}

    // The list and the returned handle share the entry, so either may go first. The caller must
    // keep the handle: destroying it cancels the timer.
    std::unique_ptr<PendingTimer> startOneShot(std::chrono::milliseconds delay, std::function<void()> fire) override {
        auto entry = std::make_shared<Entry>(Entry{m_clock->monotonicMs() + delay.count(), std::move(fire), false});
        m_entries.push_back(entry);
        return std::make_unique<Handle>(entry);
    }

    // Moves the clock on by `by`, firing each timer that comes due at its own time, in order.
    void advance(std::chrono::milliseconds by) {
        const qint64 end = m_clock->monotonicMs() + by.count();
        // The list is searched afresh on each turn because a callback may start or cancel timers.
        // With the clock at 0 and `by` 5000, a 2000 ms timer that restarts itself fires at 2000
        // and at 4000, then waits for 6000.
        for (;;) {
            std::erase_if(m_entries, [](const auto &e) { return e->cancelled; });
            auto next = std::min_element(m_entries.begin(), m_entries.end(),
                                         [](const auto &a, const auto &b) { return a->due < b->due; });
            // A timer due exactly at `end` still fires. min_element gives the first of equals, so
            // timers due together fire in the order they were started.
            if (next == m_entries.end() || (*next)->due > end) break;
            // Holds the entry through its own call: it leaves the list before firing, and the
            // callback may destroy its handle, yet the function must live until it returns.
            const auto entry = *next;
            m_entries.erase(next);
            // An entry can be overdue when a test has moved the clock directly; it then fires at
            // the present time, as the clock must not run backwards.
            m_clock->advanceMs(std::max<qint64>(entry->due - m_clock->monotonicMs(), 0));
            entry->cancelled = true;
            entry->fire();
        }
        // Covers the stretch after the last timer. A callback may have moved the clock beyond
        // `end` itself, and then nothing is added.
        m_clock->advanceMs(std::max<qint64>(end - m_clock->monotonicMs(), 0));
    }

    // Milliseconds until the next pending timer, or -1 without one.
    qint64 msUntilNext() const {
        qint64 best = -1;
        for (const auto &e : m_entries) {
            // Cancelled entries stay in the list until the next advance(), so they have to be
            // skipped here.
            if (!e->cancelled && (best < 0 || e->due < best)) best = e->due;
        }
        return best < 0 ? -1 : best - m_clock->monotonicMs();
    }

private:
    struct Entry {
        // On the monotonic clock, in milliseconds, which is why setting the wall clock leaves it
        // alone.
        qint64 due;
        std::function<void()> fire;
        bool cancelled;
    };
    struct Handle final : PendingTimer {
        explicit Handle(std::shared_ptr<Entry> e) : entry(std::move(e)) {}
        // Cancels an entry that has already fired too, which does no harm as it is out of the list
        // by then.
        ~Handle() override { cancel(); }
        void cancel() override { entry->cancelled = true; }
        std::shared_ptr<Entry> entry;
    };

    std::shared_ptr<ManualClock> m_clock;
    std::vector<std::shared_ptr<Entry>> m_entries;
};

// Keeps the sync diagnostics (informational lines, one per page and per send) out of the test
// log, where they would crowd out everything else; other messages pass on unchanged.
class QuietDiagnostics {
public:
    QuietDiagnostics() { s_previous = qInstallMessageHandler(&handle); }
    ~QuietDiagnostics() { qInstallMessageHandler(s_previous); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message) {
        if (type == QtInfoMsg) return;
        if (s_previous) s_previous(type, context, message);
    }
    // Static because a Qt message handler is a plain function without an object. Only one instance
    // may live at a time: a second would save `handle` as its predecessor and then call itself
    // without end.
    static inline QtMessageHandler s_previous = nullptr;
};

// A signed-in account against the fake back office, its REST client (short time-outs), the sync
// adapter and the account's offline database in a temporary folder, all on one manual clock.
struct SyncHarness {
    // Declared first, so it is built before the other members and destroyed after them, and their
    // messages at start and end are filtered too.
    QuietDiagnostics quiet;
    testsupport::StorageFixture storage;
    // Taken from `storage`, so it must follow it; `timers` and `lock` below are built from it and
    // must follow in turn.
    std::shared_ptr<ManualClock> clock = storage.clock;
    QTemporaryDir dir;
    FakeBackOffice fake;
    std::shared_ptr<ApiLogFiles> log;
    std::shared_ptr<SessionManager> sessions;
    std::shared_ptr<ApiClientRegistry> registry;
    std::shared_ptr<HaveroSyncApi> api;
    std::shared_ptr<OfflineModule> offline;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>(clock);
    std::shared_ptr<SyncLock> lock = SyncLock::create(clock);
    // Account keys in the order the client registry reported their sessions as expired.
    QStringList expiredReports;

    SyncHarness() {
        // Must come before the settings below, which need the fake's address. A constructor cannot
        // fail a test through QVERIFY, so it aborts.
        if (!fake.listen()) qFatal("the fake back office cannot listen");
        FakeLocation store;
        store.locationId = kStore;
        store.accountId = kBackOfficeAccount;
        store.name = QStringLiteral("Hạt Mộc - Nguyễn Huệ");
        fake.state().locations.append(store);
        FakeUser owner;
        owner.userId = QStringLiteral("7");
        owner.userName = QStringLiteral("lan.nguyen");
        owner.password = QStringLiteral("secret-7");
        owner.accountId = kBackOfficeAccount;
        fake.state().users.append(owner);
        // Captures the shared clock itself and not `this`, so the function does not depend on the
        // harness's lifetime.
        data().now = [c = clock] { return c->now(); };

        log = std::make_shared<ApiLogFiles>(dir.filePath(QStringLiteral("logs")), clock);
        log->initialize();
        HaveroApiSettings settings;
        settings.constants = ApiConstants(
            EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + fake.baseUrl().toString()));
        settings.connectTimeout = std::chrono::milliseconds(2000);
        settings.receiveTimeout = std::chrono::milliseconds(1500);
        settings.log = log;
        sessions = std::make_shared<SessionManager>(storage.storage, settings.constants, clock);
        UserAccount account = testsupport::StorageFixture::account(kAccount);
        // Issued by the fake for the owner added above, so the client signs in with a token the
        // fake knows.
        account.token = fake.state().issueToken(owner.userId);
        runTask(sessions->saveAccountDomainEnv(kAccount, QStringLiteral("shop"), QStringLiteral("production")));
        runTask(sessions->addAccount(account));
        // The callback holds `this`, so the harness must stay at one address for as long as the
        // registry lives.
        registry = std::make_shared<ApiClientRegistry>(
            sessions, [this](const QString &key) { expiredReports << key; }, settings);
        api = std::make_shared<HaveroSyncApi>(registry);
        api->setOnlineCheckLimit(std::chrono::milliseconds(1500));
        offline = openModule();
    }

    // An offline module over this harness's folders (another window's, when one is open already).
    std::shared_ptr<OfflineModule> openModule(const QString &account = kAccount) {
        // Each module made here uses the same two folders, so two modules of one account meet in
        // the same database files.
        auto module = std::make_shared<OfflineModule>(
            std::make_shared<DatabaseFileProvider>(dir.filePath(QStringLiteral("support")),
                                                   dir.filePath(QStringLiteral("documents"))),
            clock);
        runTask(module->openForAccount(account));
        return module;
    }

    FakeSyncData &data() { return fake.state().feature<FakeSyncData>(); }

    // No jitter: every retry delay is exactly the policy's base delay.
    SyncModuleConfig config() {
        SyncModuleConfig c;
        c.clock = clock;
        c.timers = timers;
        c.lock = lock;
        c.random = [] { return 0.5; };
        return c;
    }

    // Modules from one harness share its clock, timers and lock, so two of them contend like two
    // windows. Give the second its own offline module through `over`.
    std::shared_ptr<SyncModule> module(std::shared_ptr<OfflineModule> over = nullptr) {
        return std::make_shared<SyncModule>(over ? over : offline, api, config());
    }

    // An invoice create as the invoice outbox service queues it, due now.
    OutboxEvent invoiceEvent(const QString &ref) const {
        const qint64 now = clock->nowSeconds();
        OutboxEvent e;
        e.id = QStringLiteral("EV-") + ref;
        e.accountId = kAccount;
        e.entity = QStringLiteral("invoice");
        e.entityId = e.id;
        e.op = OutboxOp::create;
        e.payload = QJsonObject{{"locationId", kStore}, {"refTransactionCode", ref}, {"totalAmount", 45000}};
        e.createdAt = now;
        e.updatedAt = now;
        e.nextRetryAt = now;
        e.idempotencyKey = QStringLiteral("invoice|create|") + ref;
        return e;
    }

    void enqueue(const OutboxEvent &event) { runTask(offline->outboxStore()->enqueue(event)); }
    void enqueueInvoices(int count) {
        // Padding to four digits (R0001, R0002, ...) keeps text order equal to number order up to
        // 9999.
        for (int i = 1; i <= count; ++i) enqueue(invoiceEvent(QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0'))));
    }

    std::shared_ptr<DocumentDatabase> database() const {
        return runTask(offline->databaseFileProvider().openDatabase(kAccount));
    }
    std::optional<OutboxEvent> event(const QString &id) const {
        // Reads the stored record beneath the outbox store, so a test sees the event as it was
        // saved.
        const auto value = database()->get(OutboxStore::storeName, id);
        if (!value) return std::nullopt;
        return OutboxEvent::fromJson(*value);
    }
    int countStatus(OutboxStatus status) const {
        int n = 0;
        for (const auto &record : database()->find(OutboxStore::storeName))
            n += OutboxEvent::fromJson(record.value).status == status ? 1 : 0;
        return n;
    }

    qint64 cursor(const QString &entity) const {
        return runTask(offline->syncStateStore()->getLastPulledAt(kAccount, entity));
    }
    std::optional<OfflineDocument> document(const QString &entity, const QString &id) const {
        return runTask(offline->documentStore()->get(entity, id));
    }
    int documents(const QString &entity) const { return runTask(offline->documentStore()->count(entity)); }
    int invoices() { return data().invoiceCount(kBackOfficeAccount); }
    // Update times run one second apart: a count of 10 from 1000 gives 1000 to 1009.
    void addRecords(const QString &entity, int count, qint64 firstUpdatedAt, int first = 1) {
        syncseed::addRecords(data(), kBackOfficeAccount, entity, count, firstUpdatedAt, first);
    }
};

// Runs a cycle to its end and gives its record.
inline SyncContext runCycle(SyncEngine &engine, QCoro::Task<SyncResult> cycle) {
    runTask(std::move(cycle), 30000);
    // The task's own result is dropped in favour of the engine's fuller record. It is dereferenced
    // unchecked, so `cycle` must have been started on this same engine.
    return *engine.lastContext();
}

} // namespace synctest

} // namespace qev

