#pragma once

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

namespace qev {

// Thrown by withTimeLimit when the limit passes first. The work itself keeps running.
class TimeLimitExceeded : public std::runtime_error {
public:
    explicit TimeLimitExceeded(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Text of a caught exception for log lines.
QString describeException(std::exception_ptr error);

// Logs one line for a detached task that failed. Exposed for tests.
void logDetachedFailure(const QString &what, const QString &error);

namespace asyncdetail {
QCoro::Task<void> runDetached(QCoro::Task<void> task, QString what);

// Completion signal shared by the racing waiter and the work, which may outlive the waiter.
class Completion : public QObject {
    Q_OBJECT
public:
    bool done = false;
Q_SIGNALS:
    void finished();
};

template<typename T>
struct RaceState {
    Completion completion;
    std::exception_ptr error;
    std::optional<std::conditional_t<std::is_void_v<T>, std::monostate, T>> value;
};

template<typename T>
QCoro::Task<void> feed(QCoro::Task<T> task, std::shared_ptr<RaceState<T>> state) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            state->value.emplace();
        } else {
            state->value.emplace(co_await task);
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->completion.done = true;
    Q_EMIT state->completion.finished();
}
} // namespace asyncdetail

// Starts a task without waiting for it; a failure is written to the log rather than lost.
inline void startDetached(QCoro::Task<void> task, const QString &what) {
    asyncdetail::runDetached(std::move(task), what);
}

// Waits for the task at most `limit`. When the limit passes first it fails with TimeLimitExceeded
// carrying `message`; the task itself is not cancelled and finishes on its own.
template<typename T>
QCoro::Task<T> withTimeLimit(QCoro::Task<T> task, std::chrono::milliseconds limit,
                             QString message = QStringLiteral("Operation timed out")) {
    auto state = std::make_shared<asyncdetail::RaceState<T>>();
    asyncdetail::feed<T>(std::move(task), state);
    if (!state->completion.done) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(limit);
        bool timedOut = false;
        QObject::connect(&timer, &QTimer::timeout, &state->completion, [&timedOut, s = state.get()] {
            timedOut = true;
            Q_EMIT s->completion.finished();
        });
        co_await qCoro(&state->completion, &asyncdetail::Completion::finished);
        if (!state->completion.done && timedOut) throw TimeLimitExceeded(message);
    }
    if (state->error) std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>) {
        co_return std::move(*state->value);
    }
}

// Resolves after `ms` on the event loop.
QCoro::Task<void> delay(std::chrono::milliseconds ms);

// Whether no event loop can run any more: there is no application object, or it is being
// destroyed. Work posted then never runs, and posting while Qt clears its queue of posted events
// hangs the process, so teardown code deletes at once (or leaves things to the process's end)
// rather than deferring.
bool applicationClosing();

} // namespace qev
