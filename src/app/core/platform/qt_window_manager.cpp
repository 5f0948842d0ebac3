#include "core/platform/qt_window_manager.h"

#include "core/platform/window_edge_resizer.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <stdexcept>
#include <utility>

namespace qev {

QtWindowManager::QtWindowManager(QWidget *window, QObject *parent) : WindowManager(parent), m_window(window) {
    if (m_window) m_window->installEventFilter(this);
}

QCoro::Task<void> QtWindowManager::ensureInitialized() {
    if (!m_window) throw std::runtime_error("no window to manage");
    co_return;
}

QCoro::Task<void> QtWindowManager::waitUntilReadyToShow(WindowOptions options) {
    if (!m_window) throw std::runtime_error("no window to manage");
    m_window->setMinimumSize(options.minimumSize);
    m_window->resize(options.size);
    if (options.center) {
        const QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), options.size);
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
    if (options.skipTaskbar) m_window->setWindowFlag(Qt::Tool, true);
    setTitleBarHidden(options.titleBarHidden, true);
    // The native window exists once this returns, which is all "ready" means for a QWidget.
    m_window->winId();
    co_return;
}

void QtWindowManager::show() {
    if (m_window) m_window->show();
}

void QtWindowManager::focus() {
    if (!m_window) return;
    m_window->raise();
    m_window->activateWindow();
}

void QtWindowManager::maximize() {
    if (m_window) m_window->showMaximized();
}

void QtWindowManager::unmaximize() {
    if (m_window && m_window->isMaximized()) m_window->showNormal();
}

QCoro::Task<bool> QtWindowManager::isMaximized() { co_return m_window && m_window->isMaximized(); }

void QtWindowManager::minimize() {
    if (m_window) m_window->showMinimized();
}

void QtWindowManager::setTitleBarHidden(bool hidden, bool windowButtonsVisible) {
    // Without the system's frame the app's own title bar moves, closes, minimises and maximises
    // the window; the window buttons are the app's own, so there are none of the system's to
    // show or hide.
    Q_UNUSED(windowButtonsVisible)
    if (!m_window || m_window->windowFlags().testFlag(Qt::FramelessWindowHint) == hidden) return;
    const bool shown = m_window->isVisible();
    m_window->setWindowFlag(Qt::FramelessWindowHint, hidden);
    // Changing the flags of a shown window hides it.
    if (shown) m_window->show();
    // Without the frame, its edges no longer resize the window: a band along them does.
    delete std::exchange(m_edgeResizer, nullptr);
    if (hidden) m_edgeResizer = new WindowEdgeResizer(m_window, this, this);
}

void QtWindowManager::startDragging() {
    if (m_window && m_window->windowHandle()) m_window->windowHandle()->startSystemMove();
}

void QtWindowManager::startResizing(Qt::Edges edges) {
    if (m_window && m_window->windowHandle()) m_window->windowHandle()->startSystemResize(edges);
}

void QtWindowManager::close() {
    if (m_window) m_window->close();
}

void QtWindowManager::destroy() {
    if (!m_window) return;
    m_destroying = true;
    m_window->close();
}

bool QtWindowManager::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && event->type() == QEvent::Close && m_preventClose && !m_destroying) {
        event->ignore();
        Q_EMIT closeRequested();
        return true;
    }
    return WindowManager::eventFilter(watched, event);
}

} // namespace qev
