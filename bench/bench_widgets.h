#pragma once

// Driving shown widgets from a benchmark: clicks as the window system delivers them, and waiting
// for the event loop to bring a wanted state.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QWidget>

namespace qev::bench {

// A press and a release of the left button at `at`, as the window system delivers them.
inline void click(QWidget *widget, QPoint at) {
    const QPointF local(at);
    const QPointF global(widget->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}
inline void click(QWidget *widget) { click(widget, widget->rect().center()); }

// Spins the event loop until `done`, for at most `timeoutMs`; gives whether it came.
template<typename F>
bool waitFor(F done, qint64 timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

} // namespace qev::bench
