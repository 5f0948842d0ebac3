#include "core/sync/timer_source.h"

#include <QTimer>

namespace qev {

namespace {

class QtPendingTimer final : public PendingTimer {
public:
    QtPendingTimer(std::chrono::milliseconds delay, std::function<void()> fire) : m_timer(new QTimer) {
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, [fire = std::move(fire)] { fire(); });
        m_timer->start(delay);
    }
    // The timer may be dropped from inside its own timeout (the tick re-arms at once), so it is
    // deleted later rather than under its own feet.
    ~QtPendingTimer() override {
        m_timer->stop();
        m_timer->deleteLater();
    }
    void cancel() override { m_timer->stop(); }

private:
    QTimer *m_timer;
};

class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<PendingTimer> startOneShot(std::chrono::milliseconds delay, std::function<void()> fire) override {
        return std::make_unique<QtPendingTimer>(delay, std::move(fire));
    }
};

} // namespace

std::shared_ptr<TimerSource> TimerSource::eventLoop() { return std::make_shared<QtTimerSource>(); }

} // namespace qev
