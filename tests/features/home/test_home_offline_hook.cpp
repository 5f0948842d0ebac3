/*
 * Checks when the hook opens the offline store of the signed-in account: not when it is already
 * open for that account, again after a failure, and not twice at once. The hook gets a
 * ScriptedStarter through the provider container; it records each start and can fail it or hold it
 * at a Gate. The tests set these switches, run ensureOpen and then read the record, the printed
 * lines and isOpening.
 */
#include "../sales_history/invoice_fixture.h"
#include "captured_stdout.h"
#include "core/account/account_providers.h"
#include "core/exceptions/plain_error.h"
#include "features/home/presentation/controllers/home_offline_hook.h"
#include "test_registry.h"

#include <QCoro/QCoroSignal>
#include <QTest>
#include <QTimer>

using namespace qev;
using testsupport::CapturedStdout;
using testsupport::InvoiceFixture;
using testsupport::runTask;

namespace {

// Carries the signal a held start waits for, as awaiting a signal needs a QObject that sends it.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Opens what it is asked to, failing when told to, and holds each start until released.
class ScriptedStarter final : public HomeOfflineStarter {
public:
    // One store is open at a time; an empty key stands for none.
    bool isOpenFor(const QString &accountKey) const override { return open == accountKey; }
    QCoro::Task<void> start(QString accountKey) override {
        // Noted before any wait or failure, so held and failed starts count as well.
        started << accountKey;
        // The switch is read once, on entry. Clearing it later does not free a start that already
        // waits; only the signal does.
        if (hold) co_await qCoro(&gate, &Gate::opened);
        if (fail) throw PlainError(QStringLiteral("disk full"));
        // Reached only on success, so after a failure the store still counts as closed and a later
        // run tries again.
        open = accountKey;
    }

    QString open;
    bool fail = false;
    bool hold = false;
    QStringList started;
    Gate gate;
};

} // namespace

class HomeOfflineHookTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // When the hook opens the account's store, and what a failure leaves behind.
    void runs_data() {
        // "lines" is the number of failure lines the first run may print.
        QTest::addColumn<QString>("openBefore");
        QTest::addColumn<bool>("fail");
        QTest::addColumn<QStringList>("started");
        QTest::addColumn<int>("lines");
        const QString key = InvoiceFixture::accountKey;
        QTest::newRow("already open for the account") << key << false << QStringList{} << 0;
        QTest::newRow("another account's store open") << "someone-else" << false << QStringList{key} << 0;
        QTest::newRow("nothing open") << "" << false << QStringList{key} << 0;
        QTest::newRow("opening fails: one line, nothing shown") << "" << true << QStringList{key} << 1;
    }
    void runs() {
        QFETCH(QString, openBefore);
        QFETCH(bool, fail);
        QFETCH(QStringList, started);
        QFETCH(int, lines);
        InvoiceFixture f;
        auto starter = std::make_shared<ScriptedStarter>();
        starter->open = openBefore;
        starter->fail = fail;
        ProviderContainer container({sessionManagerProvider.overrideWithValue(f.sessions),
                                     homeOfflineStarterProvider.overrideWithValue(starter)});
        HomeOfflineHook hook;
        QString printed;
        {
            // The inner scope ends the capture before the comparisons, whose own output is not
            // meant to be part of it.
            CapturedStdout out;
            // Nothing is caught here, so this also requires that the hook keeps the starter's
            // failure to itself.
            runTask(hook.ensureOpen(container));
            printed = out.text();
        }
        QCOMPARE(starter->started, started);
        QCOMPARE(int(printed.count(QStringLiteral("Failed to initialize offline module: "))), lines);
        QCOMPARE(printed.contains(QStringLiteral("disk full")), lines > 0);
        QVERIFY(!hook.isOpening());
        // A later run tries again after a failure, and stops at an open store otherwise.
        runTask(hook.ensureOpen(container));
        // With "fail" still set the second run makes a second attempt, 1 * 2 = 2. After a success
        // it stays at 1 * 1, and at 0 when the store was open from the start.
        QCOMPARE(starter->started.size(), started.size() * (fail ? 2 : 1));
    }

    // A run while one is opening the store is skipped.
    void overlappingRunSkipped() {
        InvoiceFixture f;
        auto starter = std::make_shared<ScriptedStarter>();
        starter->hold = true;
        ProviderContainer container({sessionManagerProvider.overrideWithValue(f.sessions),
                                     homeOfflineStarterProvider.overrideWithValue(starter)});
        HomeOfflineHook hook;
        // A QCoro task starts running when it is called, so the first run is already held at the
        // gate when this line ends.
        QCoro::Task<void> first = hook.ensureOpen(container);
        QVERIFY(hook.isOpening());
        // "hold" is still set, so a second start would wait for the gate as well. That this run
        // ends by itself shows it never reached the starter.
        runTask(hook.ensureOpen(container));
        QCOMPARE(starter->started.size(), 1);
        starter->hold = false;
        // Releases the first run.
        QTimer::singleShot(0, &starter->gate, [&] { Q_EMIT starter->gate.opened(); });
        // The timer fires once runTask turns the event loop, so the gate opens while the first run
        // is being waited for.
        runTask(std::move(first));
        QVERIFY(!hook.isOpening());
        QCOMPARE(starter->open, QString(InvoiceFixture::accountKey));
    }
};

QEV_TEST_CLASS(HomeOfflineHookTest)
#include "test_home_offline_hook.moc"
