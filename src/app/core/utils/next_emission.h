#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <memory>

namespace qev {

// `co_await nextEmission(sender, &Sender::signal)` resumes the coroutine, from the event loop,
// after the sender's next emission of a signal without arguments.
//
// Use it (not QCoro's qCoro(sender, signal)) for any signal that may fire more than once: each
// emission of a queued connection posts its own call, and QCoro's awaiter, gone after the first,
// is then called through a dangling pointer by the second. Here the connection is single-shot, so
// one emission posts one call, and a call that arrives after the awaiting coroutine was destroyed
// finds it gone and does nothing. A sender destroyed first never resumes the coroutine, as with
// QCoro's awaiter. With a time limit, the coroutine also resumes when it passes first.
template<typename Sender, typename Signal>
class NextEmission {
public:
    NextEmission(const Sender *sender, Signal signal, std::chrono::milliseconds limit = std::chrono::milliseconds(-1))
        : m_sender(sender), m_signal(signal), m_limit(limit) {}
    // Moved only before it waits (the compiler moves the awaitable into the coroutine frame).
    NextEmission(NextEmission &&) noexcept = default;
    NextEmission(const NextEmission &) = delete;
    NextEmission &operator=(const NextEmission &) = delete;
    NextEmission &operator=(NextEmission &&) = delete;
    ~NextEmission() {
        if (m_alive) *m_alive = false;
        QObject::disconnect(m_connection);
    }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) {
        m_connection = QObject::connect(
            m_sender, m_signal, m_sender,
            [waiting, alive = m_alive] {
                if (*alive) waiting.resume();
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        if (m_limit.count() >= 0) {
            m_timer = std::make_unique<QTimer>();
            m_timer->setSingleShot(true);
            QObject::connect(m_timer.get(), &QTimer::timeout, [waiting, alive = m_alive] {
                if (*alive) waiting.resume();
            });
            m_timer->start(m_limit);
        }
    }
    void await_resume() const noexcept {}

private:
    const Sender *m_sender;
    Signal m_signal;
    std::chrono::milliseconds m_limit;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    QMetaObject::Connection m_connection;
    std::unique_ptr<QTimer> m_timer;
};

template<typename Sender, typename Signal>
NextEmission<Sender, Signal> nextEmission(const Sender *sender, Signal signal,
                                          std::chrono::milliseconds limit = std::chrono::milliseconds(-1)) {
    return NextEmission<Sender, Signal>(sender, signal, limit);
}

} // namespace qev
