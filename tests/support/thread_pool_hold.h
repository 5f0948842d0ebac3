#pragma once

#include <QDeadlineTimer>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>

#include <memory>
#include <vector>

namespace qev::testsupport {

// Keeps Qt's global thread pool busy until released (at the latest when it is destroyed): one
// holding task per thread, so that work started on the pool meanwhile waits in its queue behind
// them (a reply that has arrived is then not yet read). Threads already busy with other work are
// held as they come free. A holding task gives up by itself after `limitMs`, so a test that goes
// wrong fails instead of hanging.
class ThreadPoolHold {
public:
    explicit ThreadPoolHold(int limitMs = 20000) {
        QThreadPool *pool = QThreadPool::globalInstance();
        for (int i = 0; i < pool->maxThreadCount(); ++i) {
            m_holders.push_back(std::make_unique<Holder>(*this, limitMs));
            pool->start(m_holders.back().get());
        }
        // Every thread is busy (held, or at work it had) before the test goes on.
        const QDeadlineTimer deadline(limitMs);
        while (pool->activeThreadCount() < pool->maxThreadCount() && !deadline.hasExpired())
            (void)m_started.tryAcquire(1, 5);
    }
    ~ThreadPoolHold() {
        release();
        // Holders still queued are taken back; those that ran are waited for.
        int ran = 0;
        for (const auto &holder : m_holders)
            if (!QThreadPool::globalInstance()->tryTake(holder.get())) ++ran;
        m_left.acquire(ran);
    }
    ThreadPoolHold(const ThreadPoolHold &) = delete;
    ThreadPoolHold &operator=(const ThreadPoolHold &) = delete;

    // The pool's threads go back to work, the work that waited first.
    void release() {
        if (m_released) return;
        m_released = true;
        m_gate.release(int(m_holders.size()));
    }

private:
    class Holder : public QRunnable {
    public:
        Holder(ThreadPoolHold &hold, int limitMs) : m_hold(hold), m_limitMs(limitMs) { setAutoDelete(false); }
        void run() override {
            m_hold.m_started.release();
            (void)m_hold.m_gate.tryAcquire(1, m_limitMs);
            m_hold.m_left.release();
        }

    private:
        ThreadPoolHold &m_hold;
        int m_limitMs;
    };

    bool m_released = false;
    QSemaphore m_started;
    QSemaphore m_gate;
    QSemaphore m_left;
    std::vector<std::unique_ptr<Holder>> m_holders;
};

} // namespace qev::testsupport
