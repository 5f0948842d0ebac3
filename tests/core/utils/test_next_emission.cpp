#include "core/utils/next_emission.h"
#include "run_task.h"
#include "test_registry.h"

#include <QCoro/QCoroTask>
#include <QTest>

#include <chrono>
#include <memory>

using namespace qev;
using namespace std::chrono_literals;

namespace {

class Bell : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void rang();
};

// Waits for the bell `rounds` times, as a loop over a value that changes does.
QCoro::Task<void> listen(Bell *bell, int rounds, std::shared_ptr<int> heard, std::shared_ptr<bool> done) {
    for (int i = 0; i < rounds; ++i) {
        co_await nextEmission(bell, &Bell::rang);
        ++*heard;
    }
    *done = true;
}

QCoro::Task<void> waitWithLimit(Bell *bell, std::shared_ptr<int> resumed) {
    co_await nextEmission(bell, &Bell::rang, 20ms);
    ++*resumed;
}

} // namespace

// Waiting for the next emission of a signal that may fire several times.
class NextEmissionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Two emissions before the loop runs resume the waiter once; the second is not delivered to a
    // waiter that is gone (QCoro's signal awaiter calls through a freed pointer here).
    void repeatedEmissionsResumeOnce() {
        Bell bell;
        auto heard = std::make_shared<int>(0);
        auto done = std::make_shared<bool>(false);
        listen(&bell, 2, heard, done);
        Q_EMIT bell.rang();
        Q_EMIT bell.rang();
        QTRY_COMPARE(*heard, 1);
        testsupport::runQueuedWork();
        QCOMPARE(*heard, 1);
        QVERIFY(!*done);
        Q_EMIT bell.rang();
        QTRY_VERIFY(*done);
        QCOMPARE(*heard, 2);
    }

    // With a time limit the waiter resumes when it passes, and a late emission does nothing more.
    void timeLimit() {
        Bell bell;
        auto resumed = std::make_shared<int>(0);
        waitWithLimit(&bell, resumed);
        QTRY_COMPARE(*resumed, 1);
        Q_EMIT bell.rang();
        testsupport::runQueuedWork();
        QCOMPARE(*resumed, 1);
    }
};

QEV_TEST_CLASS(NextEmissionTest)
#include "test_next_emission.moc"
