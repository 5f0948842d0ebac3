#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace qev {

namespace testsupport {

namespace detail {
template<typename T>
struct TaskOutcome {
    bool done = false;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, int, T>> value;
};

template<typename T>
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> out, QThread *waiter) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            out->value.emplace(0);
        } else {
            out->value.emplace(co_await task);
        }
    } catch (...) {
        out->error = std::current_exception();
    }
    out->done = true;
    // The waiting thread sleeps until an event comes: a task that ends elsewhere wakes it.
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(waiter)) dispatcher->wakeUp();
}
} // namespace detail

// Runs the event loop here until `done()` or the deadline, sleeping while no event comes: the
// thread costs no CPU while it waits, so a benchmark's CPU figures count only the work. A timer
// wakes the loop at the deadline and, when `pollMs` > 0, every `pollMs` for a `done()` that
// changes without an event of this thread. Deferred deletes run on the way.
template<typename F>
bool waitWithoutSpinning(F done, int timeoutMs, int pollMs = 0) {
    QDeadlineTimer deadline(timeoutMs);
    QTimer wake;
    wake.setInterval(pollMs > 0 ? std::min(pollMs, timeoutMs) : timeoutMs);
    wake.start();
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Runs a task to completion on the event loop (tests and benchmarks only), failing with
// std::runtime_error when it does not finish within `timeoutMs`. The task's own failure is
// rethrown.
template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000) {
    auto out = std::make_shared<detail::TaskOutcome<T>>();
    detail::capture<T>(std::move(task), out, QThread::currentThread());
    // The task's end wakes the loop; the slow poll is only a safety net, so that a wait costs no
    // CPU of its own in benchmarks.
    waitWithoutSpinning([&out] { return out->done; }, timeoutMs, 100);
    if (!out->done) throw std::runtime_error("task did not finish in time");
    if (out->error) std::rethrow_exception(out->error);
    if constexpr (!std::is_void_v<T>) return std::move(*out->value);
}

// Lets everything already queued on the event loop run (queued calls, zero-time timers, posted
// events of normal priority), by waiting for a call queued after it. A check that queued work did
// not do something waits here instead of sleeping.
inline void runQueuedWork(int timeoutMs = 10000) {
    bool ran = false;
    QObject marker;
    QMetaObject::invokeMethod(
        &marker, [&ran] { ran = true; }, Qt::QueuedConnection);
    if (!waitWithoutSpinning([&ran] { return ran; }, timeoutMs, 5))
        throw std::runtime_error("queued work did not run in time");
}

} // namespace testsupport

} // namespace qev
