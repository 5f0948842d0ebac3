#include "core/exceptions/state_error.h"
#include "core/offline/index_store.h"
#include "core/sync/sync_scheduler.h"
#include "sync_test_support.h"
#include "test_registry.h"

#include <QRegularExpression>

using namespace qev;

using namespace synctest;
using namespace std::chrono_literals;

namespace {
QString errorOf(const SyncContext &c) { return c.error.value_or(QStringLiteral("<success>")); }
} // namespace

class SyncEngineTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SyncHarness> h;
    std::shared_ptr<SyncModule> m_module;
    QList<SyncContext> m_runs;

    // Records every run of the module's engine.
    void follow(SyncModule &module) {
        connect(module.engine().get(), &SyncEngine::cycleFinished, this,
                [this](const SyncContext &context) { m_runs << context; });
    }
    int productPulls() const { return int(h->fake.requestsTo("GET", "/api/product").size()); }
    int posts() const { return int(h->fake.requestsTo("POST", "/api/invoice").size()); }

private Q_SLOTS:
    void init() {
        h = std::make_unique<SyncHarness>();
        m_module = h->module();
        m_runs.clear();
        follow(*m_module);
    }
    void cleanup() {
        m_module.reset();
        h.reset();
    }

    // A first cycle at once; then one 120 s after each timed cycle has ended, also after a
    // failed one.
    void schedulerTiming() {
        h->addRecords(QStringLiteral("product"), 3, 1000);
        runTask(m_module->startForAccount(kAccount));
        QVERIFY(m_module->scheduler()->isRunning());
        QTRY_COMPARE(m_runs.size(), 1);
        QVERIFY(m_runs[0].success);
        QCOMPARE(h->timers->msUntilNext(), qint64(120000));

        h->timers->advance(119s);
        QCOMPARE(m_runs.size(), 1);
        // This timed cycle takes 40 s: the next one is due 120 s after it has ended.
        QObject::connect(&h->fake, &FakeBackOffice::requestReceived, this,
                         [this](const QByteArray &, const QString &path) {
                             if (path == QLatin1String("/api/promotion")) h->clock->advanceSeconds(40);
                         });
        h->timers->advance(1s);
        QTRY_COMPARE(m_runs.size(), 2);
        QVERIFY(m_runs[1].success);
        QCOMPARE(h->timers->msUntilNext(), qint64(120000));

        h->fake.failAlways("GET", "/api/auth/me", FakeFault::status(503));
        h->timers->advance(120s);
        QTRY_COMPARE(m_runs.size(), 3);
        QCOMPARE(errorOf(m_runs[2]), QStringLiteral("Offline"));
        QCOMPARE(h->timers->msUntilNext(), qint64(120000));

        m_module->scheduler()->stop();
        QCOMPARE(h->timers->msUntilNext(), qint64(-1));
        QVERIFY(!m_module->scheduler()->isRunning());
    }

    void startTwiceStartsOnce() {
        runTask(m_module->startForAccount(kAccount));
        runTask(m_module->startForAccount(kAccount));
        QTRY_COMPARE(m_runs.size(), 1);
        h->timers->advance(119s);
        QCOMPARE(m_runs.size(), 1);
        QCOMPARE(int(h->fake.requestsTo("GET", "/api/promotion").size()), 1);
    }

    // The first cycle holds the account's lock when start returns, so a manual sync right after
    // it, and a push-only cycle while it runs, step aside; the queued event goes with a later cycle.
    void cyclesOfOneAccountExcludeEachOther() {
        h->fake.failNext("GET", "/api/product", FakeFault::stall());
        runTask(m_module->startForAccount(kAccount));
        runTask(m_module->syncNow());
        QCOMPARE(m_runs.size(), 1);
        QCOMPARE(errorOf(m_runs[0]), QStringLiteral("Sync already in progress"));

        QTRY_COMPARE(h->fake.stalledCount(), 1);
        h->enqueue(h->invoiceEvent(QStringLiteral("R1")));
        runTask(m_module->pushOnly(kAccount));
        QCOMPARE(errorOf(m_runs.last()), QStringLiteral("Sync already in progress"));
        QCOMPARE(posts(), 0);

        h->fake.releaseStalled();
        QTRY_COMPARE(m_runs.size(), 3);
        // The first cycle pushed before the sale was queued: it ended with the sale still waiting.
        QCOMPARE(m_runs[2].outcome, SyncOutcome::salesUnsent);
        QCOMPARE(m_runs[2].unsentSales, 1);
        h->timers->advance(120s);
        QTRY_COMPARE(m_runs.size(), 4);
        QVERIFY(m_runs[3].success);
        QCOMPARE(m_runs[3].unsentSales, 0);
        QCOMPARE(posts(), 1);
        QCOMPARE(h->invoices(), 1);
    }

    void offlineCycleTouchesNothing() {
        h->enqueue(h->invoiceEvent(QStringLiteral("R1")));
        runTask(h->offline->syncStateStore()->setLastPulledAt(kAccount, "product", 777));
        h->fake.failAlways("GET", "/api/auth/me", FakeFault::drop());
        const SyncContext run = runCycle(*m_module->engine(), m_module->engine()->syncNow(kAccount));
        QCOMPARE(errorOf(run), QStringLiteral("Offline"));
        QCOMPARE(h->countStatus(OutboxStatus::pending), 1);
        QCOMPARE(h->cursor("product"), qint64(777));
        QCOMPARE(productPulls(), 0);
        QCOMPARE(posts(), 0);
    }

    void fullCyclePushesThenPullsEveryEntity() {
        h->addRecords(QStringLiteral("product"), 7, 1000);
        h->addRecords(QStringLiteral("customer"), 5, 2000);
        h->addRecords(QStringLiteral("promotion"), 2, 3000);
        h->enqueue(h->invoiceEvent(QStringLiteral("R1")));
        const SyncContext run = runCycle(*m_module->engine(), m_module->engine()->syncNow(kAccount));
        QVERIFY(run.success);
        QCOMPARE(run.stats.value("push").toObject().value("successCount").toInt(), 1);
        const QJsonObject pull = run.stats.value("pull").toObject();
        QCOMPARE(pull.value("customer").toObject().value("mergedCount").toInt(), 5);
        QCOMPARE(pull.value("total").toObject().value("recordCount").toInt(), 14);
        QCOMPARE(h->cursor("promotion"), qint64(3001));
        // The invoice went out before the first pull.
        const QList<FakeRequest> all = h->fake.requests();
        const auto firstOf = [&](const QByteArray &method, const QString &path) {
            for (const FakeRequest &r : all)
                if (r.method == method && r.path == path) return r.sequence;
            return -1;
        };
        QVERIFY(firstOf("POST", "/api/invoice") < firstOf("GET", "/api/product"));
    }

    // A page in place of the customers (a portal on that one path): the other entities are
    // pulled, the customers' cursor stays, and the cycle's record says it failed.
    void failedPullFailsTheCycle() {
        h->addRecords(QStringLiteral("product"), 3, 1000);
        h->addRecords(QStringLiteral("customer"), 2, 2000);
        h->fake.failAlways("GET", "/api/customer", FakeFault::htmlPage());
        const SyncContext run = runCycle(*m_module->engine(), m_module->engine()->syncNow(kAccount));
        QVERIFY(!run.success);
        QCOMPARE(errorOf(run), QStringLiteral("Pull failed - customer: Unexpected response format for customer"));
        const QJsonObject pull = run.stats.value("pull").toObject();
        QCOMPARE(pull.value("customer").toObject().value("success").toBool(true), false);
        QCOMPARE(h->documents("product"), 3);
        QCOMPARE(h->cursor("product"), qint64(1002));
        QCOMPARE(h->cursor("customer"), qint64(0));
    }

    void stateErrors() {
        auto closed = std::make_shared<OfflineModule>(
            std::make_shared<DatabaseFileProvider>(h->dir.filePath("other"), h->dir.filePath("other-docs")), h->clock);
        try {
            SyncModule module(closed, h->api, h->config());
            QFAIL("a facade needs an open database");
        } catch (const StateError &e) {
            QCOMPARE(e.message(), QStringLiteral("Database not open. Call openForAccount first."));
        }
        const auto message = [](auto task) {
            try {
                runTask(std::move(task));
            } catch (const StateError &e) {
                return e.message();
            }
            return QStringLiteral("<no failure>");
        };
        QCOMPARE(message(m_module->syncNow()), QStringLiteral("Scheduler not started"));
        QCOMPARE(message(m_module->startForAccount("u2")),
                 QStringLiteral("Offline module must be open for account: u2"));
        QCOMPARE(message(m_module->fullResync("u2")), QStringLiteral("Offline module must be open for account: u2"));
    }

    // After the window's database switched to another account, the old account's cycles write
    // nothing anywhere.
    void cycleNeedsItsOwnAccountsDatabase() {
        runTask(m_module->startForAccount(kAccount));
        QTRY_COMPARE(m_runs.size(), 1);
        h->addRecords(QStringLiteral("product"), 3, 1000);
        runTask(h->offline->openForAccount("u2"));
        h->timers->advance(120s);
        QTRY_COMPARE(m_runs.size(), 2);
        QCOMPARE(errorOf(m_runs[1]), QStringLiteral("Offline module must be open for account: u1"));
        QCOMPARE(runTask(h->offline->documentStore()->count("product")), 0);
    }

    // A facade rebuilt (sign-in, another window) while a cycle sends must not send the same
    // events again: the lock is the process's, not the facade's.
    void twoFacadesNeverSendTwice() {
        h->enqueue(h->invoiceEvent(QStringLiteral("R1")));
        h->fake.failNext("POST", "/api/invoice", FakeFault::stall());
        QCoro::Task<void> first = m_module->pushOnly(kAccount);
        QTRY_COMPARE(h->fake.stalledCount(), 1);

        // Another window opens the same account (returning in-flight events to pending) and
        // builds its own facade.
        const auto otherWindow = h->openModule();
        const auto other = h->module(otherWindow);
        follow(*other);
        runTask(other->pushOnly(kAccount));
        QCOMPARE(errorOf(m_runs.last()), QStringLiteral("Sync already in progress"));
        QCOMPARE(posts(), 1);

        h->fake.releaseStalled();
        runTask(std::move(first));
        runTask(other->pushOnly(kAccount));
        QVERIFY(m_runs.last().success);
        QCOMPARE(posts(), 1);
        QCOMPARE(h->invoices(), 1);
        QCOMPARE(h->event("EV-R1")->status, OutboxStatus::succeeded);

        // Facades built with the defaults share the process's lock.
        SyncModule a(h->offline, h->api), b(otherWindow, h->api);
        QCOMPARE(a.engine()->lock(), SyncLock::processWide());
        QCOMPARE(b.engine()->lock(), SyncLock::processWide());
    }

    // The wall clock set a day forward or back while a cycle waits on the back office: the lock's
    // watchdog runs on elapsed time, so a second cycle still finds the lock held and sends nothing.
    void clockJumpDuringAPushNeverRunsTwoCycles_data() {
        QTest::addColumn<int>("jumpDays");
        QTest::newRow("a day forward") << 1;
        QTest::newRow("a day back") << -1;
    }
    void clockJumpDuringAPushNeverRunsTwoCycles() {
        QFETCH(int, jumpDays);
        h->enqueue(h->invoiceEvent(QStringLiteral("R1")));
        h->fake.failNext("POST", "/api/invoice", FakeFault::stall());
        QCoro::Task<void> first = m_module->pushOnly(kAccount);
        QTRY_COMPARE(h->fake.stalledCount(), 1);

        h->clock->set(h->clock->now().addDays(jumpDays));
        runTask(m_module->pushOnly(kAccount));
        QCOMPARE(errorOf(m_runs.last()), QStringLiteral("Sync already in progress"));
        QCOMPARE(posts(), 1);

        h->fake.releaseStalled();
        runTask(std::move(first));
        runTask(m_module->pushOnly(kAccount));
        QVERIFY(m_runs.last().success);
        QCOMPARE(posts(), 1);
        QCOMPARE(h->invoices(), 1);
        QCOMPARE(h->event("EV-R1")->status, OutboxStatus::succeeded);
    }

    // The resync waits for the running cycle, then under the lock clears what the pull rebuilds,
    // keeps the outbox, and sends the queued invoices in its own cycle.
    void fullResyncKeepsAndSendsQueuedEvents() {
        h->addRecords(QStringLiteral("product"), 600, 1000);
        h->addRecords(QStringLiteral("customer"), 4, 2000);
        runTask(m_module->startForAccount(kAccount));
        QTRY_COMPARE(m_runs.size(), 1);
        QCOMPARE(h->documents("product"), 600);

        h->fake.failNext("GET", "/api/product", FakeFault::stall());
        h->timers->advance(120s);
        QTRY_COMPARE(h->fake.stalledCount(), 1);
        h->enqueueInvoices(2);
        h->fake.clearRequests();
        QCoro::Task<SyncContext> resync = m_module->fullResync(kAccount);
        QCoreApplication::processEvents();
        QCOMPARE(h->documents("product"), 600); // still waiting for the running cycle

        h->fake.releaseStalled();
        runTask(std::move(resync), 30000);
        QCOMPARE(h->invoices(), 2);
        QCOMPARE(h->countStatus(OutboxStatus::succeeded), 2);
        QCOMPARE(h->documents("product"), 600);
        QCOMPARE(h->cursor("product"), qint64(1599));
        // The resync pulled from the beginning, and the scheduler runs on.
        QVERIFY(!h->fake.requestsTo("GET", "/api/customer").last().target.contains("filter"));
        QVERIFY(m_module->scheduler()->isRunning());
        QCOMPARE(h->timers->msUntilNext(), qint64(120000));
    }

    void fullResyncRewindsCursorsAndClearsDocuments() {
        h->addRecords(QStringLiteral("product"), 5, 1000);
        runCycle(*m_module->engine(), m_module->engine()->syncNow(kAccount));
        QCOMPARE(h->documents("product"), 5);
        h->enqueue(h->invoiceEvent(QStringLiteral("R1")));
        h->fake.failAlways("*", "/api/*", FakeFault::status(503));
        h->fake.failAlways("GET", "/api/auth/me", FakeFault::status(200, "{\"success\":true}"));
        runTask(m_module->fullResync(kAccount));
        QCOMPARE(h->documents("product"), 0);
        QVERIFY(h->database()->find(IndexStore::barcodeStoreName).isEmpty());
        for (const QString &entity : QStringList{"product", "customer", "promotion"})
            QCOMPARE(h->cursor(entity), SyncModule::resyncCursorTime());
        QCOMPARE(SyncModule::resyncCursorTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
        const OutboxEvent kept = *h->event("EV-R1");
        QCOMPARE(kept.status, OutboxStatus::failed);
    }
};

class SyncLockTest : public QObject {
    Q_OBJECT
    std::shared_ptr<ManualClock> m_clock = std::make_shared<ManualClock>();

private Q_SLOTS:
    void freedHoweverTheHolderEnds() {
        const auto lock = SyncLock::create(m_clock);
        {
            auto lease = lock->tryAcquire("a");
            QVERIFY(lease);
            QVERIFY(!lock->tryAcquire("a"));
            QVERIFY(lock->tryAcquire("b")); // other accounts are not excluded
        }
        QVERIFY(!lock->isHeld("a"));
        const auto failing = [](SyncLease &) -> QCoro::Task<int> {
            throw std::runtime_error("boom");
            co_return 0;
        };
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, runTask(lock->withLock("a", failing)));
        QVERIFY(!lock->isHeld("a"));
        auto held = lock->tryAcquire("a");
        const auto action = [](SyncLease &) -> QCoro::Task<int> { co_return 7; };
        QCOMPARE(runTask(lock->withLock("a", action)), std::nullopt);
        held.reset();
        QCOMPARE(runTask(lock->withLock("a", action)), std::optional<int>(7));
    }

    void watchdogFreesAStuckLock() {
        const auto lock = SyncLock::create(m_clock, std::chrono::minutes(15));
        auto stuck = lock->tryAcquire("a");
        m_clock->advanceSeconds(14 * 60);
        stuck->touch();
        m_clock->advanceSeconds(14 * 60);
        QVERIFY(!lock->tryAcquire("a"));
        m_clock->advanceSeconds(61);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("made no progress for 901 s"));
        auto next = lock->tryAcquire("a");
        QVERIFY(next);
        QVERIFY(!stuck->isValid());
        QVERIFY(next->isValid());
        stuck.reset(); // the old holder ending late does not free the new one's lock
        QVERIFY(lock->isHeld("a"));
        QVERIFY(next->isValid());
    }

    void acquireWaitsForTheHolder() {
        const auto lock = SyncLock::create(m_clock);
        auto held = lock->tryAcquire("a");
        bool acquired = false;
        auto waiting = [](std::shared_ptr<SyncLock> l, bool &flag) -> QCoro::Task<void> {
            auto lease = co_await l->acquire("a");
            flag = lease != nullptr;
        }(lock, acquired);
        QCoreApplication::processEvents();
        QVERIFY(!acquired);
        held.reset();
        runTask(std::move(waiting));
        QVERIFY(acquired);
    }
};

QEV_TEST_CLASS(SyncEngineTest)
QEV_TEST_CLASS(SyncLockTest)
#include "test_sync_engine.moc"
