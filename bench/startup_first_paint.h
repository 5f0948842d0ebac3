#pragma once

// The first-frame report of bench_startup's yardstick programs: with QEV_FIRST_PAINT_MARKER set,
// the window's first frame prints "QEV_FIRST_PAINT <ms since clock started>" once it has been
// drawn (the same moment the application reports), and the program quits.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <cstdio>

class FirstPaintMarker : public QObject {
public:
    explicit FirstPaintMarker(QElapsedTimer *clock) : m_clock(clock) {}

    // Watches `window` when the marker is asked for.
    void watch(QObject *window) {
        if (qEnvironmentVariableIsSet("QEV_FIRST_PAINT_MARKER")) window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            QTimer::singleShot(0, [clock = m_clock] {
                std::printf("QEV_FIRST_PAINT %lld\n", static_cast<long long>(clock->elapsed()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer *m_clock;
    bool m_done = false;
};
