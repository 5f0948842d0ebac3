#pragma once

#include <QDateTime>

#include <chrono>

namespace qev {

// Time source for everything that depends on "now", so tests can run time-dependent rules exactly.
//
// Two readings: the wall clock (`now`), which the user or the system may set back or forward at any
// moment, and a monotonic one (`monotonicMs`), which only ever moves on with real elapsed time.
// Watchdogs, waits and time-outs measure on the monotonic one; stamps and due times use the wall.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds from an arbitrary fixed point; never goes back, unaffected by setting the clock.
    virtual qint64 monotonicMs() const = 0;
    qint64 nowMs() const { return now().toMSecsSinceEpoch(); }
    qint64 nowSeconds() const { return now().toSecsSinceEpoch(); }
};

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// A clock that only moves when told to. `advance…` is time passing (both readings move);
// `set` is someone setting the wall clock (the monotonic reading stays where it is).
class ManualClock final : public Clock {
public:
    explicit ManualClock(QDateTime start = QDateTime::fromSecsSinceEpoch(1'765'000'000)) : m_now(std::move(start)) {}
    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonicMs; }
    void set(QDateTime value) { m_now = std::move(value); }
    void advanceMs(qint64 ms) {
        m_now = m_now.addMSecs(ms);
        m_monotonicMs += ms;
    }
    void advanceSeconds(qint64 s) { advanceMs(s * 1000); }

private:
    QDateTime m_now;
    qint64 m_monotonicMs = 0;
};

} // namespace qev
