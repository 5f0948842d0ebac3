/*
 * Exercises the time limit and the detached start of coroutines with tasks that finish or fail
 * after a short delay. runTask hands a task's result or exception to the test, while work left
 * running is awaited with QTRY macros, which keep the event loop turning.
 */
#include "core/utils/async.h"
#include "run_task.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace qev;

using namespace std::chrono_literals;

namespace {
// finished may be null; otherwise it must stay valid until the delay is over, even if the caller
// has stopped waiting by then.
QCoro::Task<int> slowValue(int value, std::chrono::milliseconds after, bool *finished) {
    co_await delay(after);
    if (finished) *finished = true;
    co_return value;
}

// Throwing after the delay makes the failure arrive when the caller already holds the task.
QCoro::Task<void> failingLater() {
    co_await delay(5ms);
    throw std::runtime_error("printer offline");
}

QString capturedWarning;
void captureMessages(QtMsgType type, const QMessageLogContext &, const QString &msg) {
    if (type == QtWarningMsg) capturedWarning += msg;
}
} // namespace

class AsyncTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void timeLimitPassesAFastResult() {
        QCOMPARE(testsupport::runTask(withTimeLimit(slowValue(7, 5ms, nullptr), 2000ms)), 7);
    }

    void timeLimitStopsOnlyTheWaiting() {
        auto finished = std::make_shared<bool>(false);
        bool timedOut = false;
        try {
            // The limit ends the wait at 20 ms while the work needs 150 ms, so the flag is still
            // false when the exception arrives.
            testsupport::runTask(withTimeLimit(slowValue(7, 150ms, finished.get()), 20ms, QStringLiteral("too slow")));
        } catch (const TimeLimitExceeded &e) {
            timedOut = true;
            QCOMPARE(e.message(), QStringLiteral("too slow"));
        }
        QVERIFY(timedOut);
        QVERIFY(!*finished);
        // The work itself was not cancelled and still completes.
        QTRY_VERIFY_WITH_TIMEOUT(*finished, 2000);
    }

    void timeLimitPassesTheWorksOwnFailure() {
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testsupport::runTask(withTimeLimit(failingLater(), 2000ms)));
    }

    void detachedFailureIsLogged() {
        capturedWarning.clear();
        auto previous = qInstallMessageHandler(captureMessages);
        startDetached(failingLater(), QStringLiteral("Print receipt"));
        QTRY_VERIFY_WITH_TIMEOUT(!capturedWarning.isEmpty(), 2000);
        // Message handlers are global to the process, so the earlier one goes back before the two
        // text checks, which leave the function when they fail.
        qInstallMessageHandler(previous);
        QVERIFY2(capturedWarning.contains(QStringLiteral("Print receipt")), qPrintable(capturedWarning));
        QVERIFY2(capturedWarning.contains(QStringLiteral("printer offline")), qPrintable(capturedWarning));
    }
};

QEV_TEST_CLASS(AsyncTest)
#include "test_async.moc"
