/*
 * Checks how SessionExpiredCoordinator turns a report of an expired session into one handler run
 * followed by one navigation. Binding supplies both callbacks and logs each call, so the order of
 * the log is the main evidence; its gate keeps a case running while a test sends more reports or
 * unbinds. Tests use report() when the case must stay in progress and runTask when it should be
 * over before the next line.
 */
#include "captured_stdout.h"
#include "core/account/session_expired_coordinator.h"
#include "core/utils/async.h"
#include "gate.h"
#include "run_task.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QTest>

using namespace qev;

namespace {
// Binds a handler that logs, waits at the gate (when given) and may fail, and a navigation that
// logs and may fail.
struct Binding {
    // With the gate open a handler runs through. Passing false holds it between "start:" and
    // "end:", which keeps the coordinator busy until the test opens the gate.
    explicit Binding(bool gateOpen = true) : gate(gateOpen) {}
    QStringList log;
    Gate gate;
    bool handlerFails = false;
    bool navigationFails = false;

    void bindTo(SessionExpiredCoordinator &coordinator) {
        // Both callbacks point back to this Binding, so it must live as long as the coordinator
        // may still call them.
        coordinator.bind([this](QString key) { return handle(std::move(key)); },
                         [this] {
                             log << QStringLiteral("navigate");
                             if (navigationFails) throw std::runtime_error("router gone");
                         });
    }

    // The key is taken by value, so the coroutine owns it across the wait at the gate and can
    // still log it afterwards.
    QCoro::Task<void> handle(QString key) {
        log << QStringLiteral("start:") + key;
        QCoro::Task<void> passed = gate.pass();
        co_await std::move(passed);
        if (handlerFails) throw std::runtime_error("token gone");
        log << QStringLiteral("end:") + key;
    }
};

// Starts the report without waiting for it. Waiting here would never end while the gate is shut.
void report(SessionExpiredCoordinator &coordinator, const QString &key) {
    startDetached(coordinator.notifySessionExpired(key), QStringLiteral("test report"));
}
} // namespace

class SessionExpiredCoordinatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Reports while a case runs are dropped, not queued; the handler is waited for before the
    // navigation; a report after the case starts a new one.
    void handlerThenNavigationOneCaseAtATime() {
        SessionExpiredCoordinator coordinator;
        Binding b(false);
        b.bindTo(coordinator);
        report(coordinator, QStringLiteral("a"));
        report(coordinator, QStringLiteral("a"));
        report(coordinator, QStringLiteral("b"));
        // No event loop has run since the reports, so the first one must have reached the
        // handler's gate synchronously. The repeated "a" and the different "b" both left no trace.
        QVERIFY(coordinator.isBusy());
        QCOMPARE(b.log, QStringList{QStringLiteral("start:a")});

        b.gate.open();
        QTRY_VERIFY(!coordinator.isBusy());
        QCOMPARE(b.log, (QStringList{QStringLiteral("start:a"), QStringLiteral("end:a"), QStringLiteral("navigate")}));

        testsupport::runTask(coordinator.notifySessionExpired(QStringLiteral("b")));
        // Skips the three entries of the first case, start, end and navigate.
        QCOMPARE(b.log.mid(3),
                 (QStringList{QStringLiteral("start:b"), QStringLiteral("end:b"), QStringLiteral("navigate")}));
    }

    void reportsWhileUnboundAreDropped() {
        SessionExpiredCoordinator coordinator;
        Binding b;
        testsupport::runTask(coordinator.notifySessionExpired(QStringLiteral("early")));
        // A handler without a navigation does not count as bound: the report that follows must not
        // even start the handler.
        coordinator.bind([&](QString key) { return b.handle(std::move(key)); }, nullptr);
        testsupport::runTask(coordinator.notifySessionExpired(QStringLiteral("half bound")));
        b.bindTo(coordinator);
        coordinator.clearBind();
        testsupport::runTask(coordinator.notifySessionExpired(QStringLiteral("after clear")));
        // One empty log covers all three reports: before binding, half bound and after unbinding.
        QVERIFY(b.log.isEmpty());
        QVERIFY(!coordinator.isBound());

        b.bindTo(coordinator);
        testsupport::runTask(coordinator.notifySessionExpired(QStringLiteral("bound")));
        QCOMPARE(b.log.size(), 3);
    }

    void failingHandlerIsPrintedAndSkipsNavigation() {
        SessionExpiredCoordinator coordinator;
        Binding b;
        b.handlerFails = true;
        b.bindTo(coordinator);
        // Created before the report, because the coordinator prints the failure to standard output
        // while the report runs.
        testsupport::CapturedStdout out;
        testsupport::runTask(coordinator.notifySessionExpired(QStringLiteral("a")));
        // The dot does not match a line break, so the message line must be followed by another
        // line that is not empty.
        QVERIFY2(QRegularExpression(QStringLiteral("^SessionExpiredCoordinator: token gone\\n.+\\n$"))
                     .match(out.text())
                     .hasMatch(),
                 qPrintable(out.text()));
        QCOMPARE(b.log, QStringList{QStringLiteral("start:a")});
        // A failure must end the case as well; if the coordinator stayed busy, the second report
        // below would be dropped.
        QVERIFY(!coordinator.isBusy());

        b.handlerFails = false;
        testsupport::runTask(coordinator.notifySessionExpired(QStringLiteral("a")));
        QCOMPARE(b.log.last(), QStringLiteral("navigate"));
    }

    void failingNavigationIsPrintedAndSwallowed() {
        SessionExpiredCoordinator coordinator;
        Binding b;
        b.navigationFails = true;
        b.bindTo(coordinator);
        testsupport::CapturedStdout out;
        testsupport::runTask(coordinator.notifySessionExpired(QStringLiteral("a")));
        QVERIFY2(out.text().startsWith(QStringLiteral("SessionExpiredCoordinator: router gone\n")),
                 qPrintable(out.text()));
        // The callback logs before it throws, so the entry proves that the navigation was tried,
        // not that it worked.
        QCOMPARE(b.log.last(), QStringLiteral("navigate"));
        QVERIFY(!coordinator.isBusy());
    }

    // The root that bound the navigation went away while its handler ran: nobody navigates.
    void clearingDuringACaseSkipsTheNavigation() {
        SessionExpiredCoordinator coordinator;
        Binding b(false);
        b.bindTo(coordinator);
        report(coordinator, QStringLiteral("a"));
        // Unbinds while the handler waits at its gate. The running handler is not cut short and
        // still logs its end, but no navigation follows.
        coordinator.clearBind();
        b.gate.open();
        QTRY_VERIFY(!coordinator.isBusy());
        QCOMPARE(b.log, (QStringList{QStringLiteral("start:a"), QStringLiteral("end:a")}));
    }
};

QEV_TEST_CLASS(SessionExpiredCoordinatorTest)
#include "test_session_expired_coordinator.moc"
