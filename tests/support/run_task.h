#pragma once

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>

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
QCoro::Task<void> capture(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> out) {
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
}
} // namespace detail

// Runs a task to completion on the event loop (tests only: this spins the loop here), failing
// with std::runtime_error when it does not finish within `timeoutMs`. The task's own failure is
// rethrown.
template<typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 10000) {
    auto out = std::make_shared<detail::TaskOutcome<T>>();
    detail::capture<T>(std::move(task), out);
    QDeadlineTimer deadline(timeoutMs);
    while (!out->done && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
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
    QDeadlineTimer deadline(timeoutMs);
    while (!ran && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    if (!ran) throw std::runtime_error("queued work did not run in time");
}

} // namespace testsupport

} // namespace qev
