#pragma once

// Driving shown widgets from a benchmark: clicks as the window system delivers them, and waiting
// for the event loop to bring a wanted state.

#include "run_task.h"

#include <QCoreApplication>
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

// Runs the event loop until `done`, for at most `timeoutMs`; gives whether it came. The loop
// sleeps between events (a 2 ms wake for states other threads change), so the wait adds next to
// nothing to the UI thread's CPU figures.
template<typename F>
bool waitFor(F done, qint64 timeoutMs = 30000) {
    return testsupport::waitWithoutSpinning(std::move(done), int(timeoutMs), 2);
}

} // namespace qev::bench
