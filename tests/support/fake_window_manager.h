/*
 * Stands in for the desktop window: most requests become words in `calls`, in the order made, and
 * a few flags hold the resulting state. Its coroutines finish without suspending. Closing is the
 * one path with logic: close() and a user's click both go through requestClose(), which either
 * closes the window or, when closing is prevented, emits closeRequested and leaves it to the app
 * to call destroy().
 */
#pragma once

#include "core/platform/window_manager.h"

#include <QElapsedTimer>
#include <QStringList>

#include <stdexcept>
#include <utility>

namespace qev {

namespace testsupport {

// A window that records what the app asks of it. `requestClose` plays the user's close click.
class FakeWindowManager final : public WindowManager {
    Q_OBJECT
public:
    using WindowManager::WindowManager;

    QCoro::Task<void> ensureInitialized() override {
        // Thrown inside the coroutine, so the caller meets it when awaiting the task.
        if (failInitialize) throw std::runtime_error("no window");
        co_return;
    }
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions options) override {
        appliedOptions = options;
        calls << QStringLiteral("ready");
        co_return;
    }
    void show() override { calls << QStringLiteral("show"); }
    void focus() override { calls << QStringLiteral("focus"); }
    void maximize() override {
        calls << QStringLiteral("maximize");
        maximized = true;
    }
    void unmaximize() override {
        calls << QStringLiteral("unmaximize");
        maximized = false;
    }
    QCoro::Task<bool> isMaximized() override {
        // The query is logged too, so a test that compares the whole list must expect it.
        calls << QStringLiteral("isMaximized");
        co_return maximized;
    }
    void minimize() override { calls << QStringLiteral("minimize"); }
    void setTitleBarHidden(bool hidden, bool) override {
        calls << (hidden ? QStringLiteral("titleHidden") : QStringLiteral("titleShown"));
    }
    void startDragging() override { calls << QStringLiteral("drag"); }
    void startResizing(Qt::Edges edges) override {
        QStringList names;
        // The fixed order makes the text predictable: the left and top edges give "resize
        // top-left" however they were combined.
        for (auto [edge, name] : {std::pair{Qt::TopEdge, "top"}, std::pair{Qt::BottomEdge, "bottom"},
                                  std::pair{Qt::LeftEdge, "left"}, std::pair{Qt::RightEdge, "right"}})
            if (edges & edge) names << QString::fromLatin1(name);
        calls << QStringLiteral("resize ") + names.join(QLatin1Char('-'));
    }
    void setPreventClose(bool prevent) override { preventClose = prevent; }
    bool isPreventClose() const override { return preventClose; }
    void close() override {
        // Only the app's own close is logged; a click through requestClose() leaves no entry.
        calls << QStringLiteral("close");
        requestClose();
    }
    void destroy() override {
        destroyCount += 1;
        // The clock is valid only after a close request, so a destroy without one leaves
        // msToDestroy at -1.
        if (closeClock.isValid()) msToDestroy = closeClock.elapsed();
        closed = true;
    }

    // The user clicks the close button: a prevented close only raises the event, otherwise the
    // window closes at once.
    void requestClose() {
        // Started before the signal, so a handler that destroys the window straight away is timed
        // as well. Each new request restarts it.
        closeClock.start();
        if (preventClose) Q_EMIT closeRequested();
        else closed = true;
    }

    bool failInitialize = false;
    bool preventClose = false;
    bool closed = false;
    bool maximized = false;
    int destroyCount = 0;
    qint64 msToDestroy = -1;
    QElapsedTimer closeClock;
    WindowOptions appliedOptions;
    QStringList calls;
};

} // namespace testsupport

} // namespace qev
