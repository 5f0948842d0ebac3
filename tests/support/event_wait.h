#pragma once

// Waiting for a condition the way QTest::qWaitFor and the QTRY_ macros do, without their fixed
// naps: those sleep 10 ms between turns of the event loop (QTRY_ waits in whole 50 ms steps), so
// every reply of the fake back office, which takes a few turns, costs tens of idle milliseconds.
// These sleep in the event loop until an event comes (a socket turns readable, a timer fires) and
// look again every 5 ms for a change made without an event of this thread. The same condition,
// the same timeout, the same failure message.

#include "run_task.h"

#include <QTest>

namespace qev::testsupport {

// QTest::qWaitFor's contract: true once `done()` holds, false when `timeoutMs` passed first.
template<typename F>
[[nodiscard]] bool waitUntil(F done, int timeoutMs = 5000) {
    return waitWithoutSpinning(done, timeoutMs, 5);
}

} // namespace qev::testsupport

#define QEV_TRY_VERIFY_WITH_TIMEOUT(expr, timeout)                                                                     \
    do {                                                                                                               \
        (void)::qev::testsupport::waitUntil([&] { return bool(expr); }, (timeout));                                    \
        QVERIFY(expr);                                                                                                 \
    } while (false)
#define QEV_TRY_VERIFY(expr) QEV_TRY_VERIFY_WITH_TIMEOUT(expr, 5000)

#define QEV_TRY_VERIFY2(expr, message)                                                                                 \
    do {                                                                                                               \
        (void)::qev::testsupport::waitUntil([&] { return bool(expr); }, 5000);                                         \
        QVERIFY2(expr, message);                                                                                       \
    } while (false)

#define QEV_TRY_COMPARE_WITH_TIMEOUT(actual, expected, timeout)                                                        \
    do {                                                                                                               \
        (void)::qev::testsupport::waitUntil([&] { return bool((actual) == (expected)); }, (timeout));                  \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)
#define QEV_TRY_COMPARE(actual, expected) QEV_TRY_COMPARE_WITH_TIMEOUT(actual, expected, 5000)
