/*
 * Carries out the window operations of start-up directly on one widget, which is held by a guarded
 * pointer. Every operation passes through windowOrThrow, so once the widget is deleted its task
 * fails instead of touching freed memory. No body awaits anything, so an operation's work is done
 * by the time its call returns.
 */
#include "main/startup_window_manager.h"

#include "core/utils/async.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <stdexcept>

QtStartupWindowManager::QtStartupWindowManager(QWidget *window) : m_window(window) {}

QWidget *QtStartupWindowManager::windowOrThrow() const {
    if (!m_window) throw std::runtime_error("The window is gone");
    return m_window;
}

QCoro::Task<void> QtStartupWindowManager::ensureInitialized() {
    // The cast also gives null when there is no application object, so both cases end in the same
    // error.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        throw std::runtime_error("No widget application is running");
    windowOrThrow();
    co_return;
}

QCoro::Task<void> QtStartupWindowManager::waitUntilReadyToShow(WindowOptions options,
                                                               std::function<QCoro::Task<void>()> onReady) {
    QWidget *window = windowOrThrow();
    // An unset QSize is invalid and changes nothing. Centring comes last because it uses the
    // resulting size: 1200 × 800 in an available area of 1920 × 1040 at the origin lands at (360,
    // 120).
    if (options.minimumSize.isValid()) window->setMinimumSize(options.minimumSize);
    if (options.size.isValid()) window->resize(options.size);
    if (options.center) {
        QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (screen)
            window->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, window->size(),
                                                    screen->availableGeometry()));
    }
    // Changing the flags hides a widget that is already visible, so this belongs before show().
    if (options.skipTaskbar) window->setWindowFlag(Qt::Tool, true);
    // The title bar and the background stay the system's: on the desktops this build targets the
    // system draws the title bar with the window's buttons, which must stay usable.
    if (onReady) startDetached(onReady(), QStringLiteral("Window ready callback"));
    co_return;
}

QCoro::Task<void> QtStartupWindowManager::show() {
    windowOrThrow()->show();
    co_return;
}

QCoro::Task<void> QtStartupWindowManager::setTitleBarHidden(bool) {
    windowOrThrow();
    co_return;
}

QCoro::Task<void> QtStartupWindowManager::maximize(bool vertically) {
    QWidget *window = windowOrThrow();
    if (vertically) {
        if (QScreen *screen = window->screen()) {
            const QRect available = screen->availableGeometry();
            window->setGeometry(window->x(), available.top(), window->width(), available.height());
        }
    } else {
        // Adding the bit keeps the window's other state flags.
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
    co_return;
}

QCoro::Task<void> QtStartupWindowManager::focus() {
    QWidget *window = windowOrThrow();
    window->raise();
    window->activateWindow();
    co_return;
}
