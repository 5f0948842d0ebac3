/*
 * Turns mouse events of a native window into edge resizes. The event filter sits on both the
 * widget and its native window: the widget's events tell when to attach to another native window,
 * and the native window's moves and presses are tested against the band. A move sets the
 * application's override cursor for the edges found, and a left press there goes to the manager.
 */
#include "core/platform/window_edge_resizer.h"

#include "core/platform/window_manager.h"

#include <QGuiApplication>
#include <QMouseEvent>

namespace qev {

WindowEdgeResizer::WindowEdgeResizer(QWidget *window, WindowManager *manager, QObject *parent)
    : QObject(parent), m_window(window), m_manager(manager) {
    if (!m_window) return;
    // The native window is made (and may be made again) after this: follow it.
    m_window->installEventFilter(this);
    watchNativeWindow();
}

WindowEdgeResizer::~WindowEdgeResizer() {
    // The override cursor belongs to the whole application and would outlast this object.
    showCursor({});
    if (m_native) m_native->removeEventFilter(this);
    if (m_window) m_window->removeEventFilter(this);
}

// Finds edges within kBand first, then widens a hit to the corner if that is within kCorner. In an
// 800 by 600 window, (10, 2) hits the top and, being 10 from the left, becomes top-left; (10, 10)
// hits nothing.
Qt::Edges WindowEdgeResizer::edgesAt(QSize size, QPointF point) {
    const qreal x = point.x();
    const qreal y = point.y();
    if (x < 0 || y < 0 || x >= size.width() || y >= size.height()) return {};
    const auto near = [](qreal distance, int reach) { return distance < reach; };
    const qreal left = x;
    // The last pixel is at width - 1, so both sides count from 0: at width 800, x = 794 is 5 from
    // the right and inside the band, 793 is 6 and outside.
    const qreal right = size.width() - 1 - x;
    const qreal top = y;
    const qreal bottom = size.height() - 1 - y;
    Qt::Edges edges;
    if (near(left, kBand)) edges |= Qt::LeftEdge;
    if (near(right, kBand)) edges |= Qt::RightEdge;
    if (near(top, kBand)) edges |= Qt::TopEdge;
    if (near(bottom, kBand)) edges |= Qt::BottomEdge;
    if (!edges) return {};
    // On one edge close to a corner: the corner, which is easier to hit than its square.
    if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        if (near(top, kCorner)) edges |= Qt::TopEdge;
        if (near(bottom, kCorner)) edges |= Qt::BottomEdge;
    }
    if (edges & (Qt::TopEdge | Qt::BottomEdge)) {
        if (near(left, kCorner)) edges |= Qt::LeftEdge;
        if (near(right, kCorner)) edges |= Qt::RightEdge;
    }
    return edges;
}

Qt::CursorShape WindowEdgeResizer::cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top-left and bottom-right share the falling diagonal; the other two corners take the
        // rising one.
        const bool falling = edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    if (horizontal) return Qt::SizeHorCursor;
    if (vertical) return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

void WindowEdgeResizer::watchNativeWindow() {
    QWindow *native = m_window ? m_window->windowHandle() : nullptr;
    if (native == m_native) return;
    if (m_native) m_native->removeEventFilter(this);
    m_native = native;
    if (m_native) m_native->installEventFilter(this);
}

// Gives no edges while maximised or full screen, so the next move there also gives the cursor
// back.
Qt::Edges WindowEdgeResizer::activeEdgesAt(QPointF point) const {
    if (!m_window || m_window->isMaximized() || m_window->isFullScreen()) return {};
    return edgesAt(m_window->size(), point);
}

void WindowEdgeResizer::showCursor(Qt::Edges edges) {
    // The application's override cursor wins over the cursors of the widgets under the band;
    // it is given back as soon as the pointer leaves the band or the window.
    if (!edges) {
        if (m_cursorShown) QGuiApplication::restoreOverrideCursor();
        m_cursorShown = false;
        return;
    }
    const QCursor cursor(cursorFor(edges));
    // Replaces the cursor in place: a second setOverrideCursor would stack another one, and the
    // single restore would leave it behind.
    if (m_cursorShown) {
        QGuiApplication::changeOverrideCursor(cursor);
    } else {
        QGuiApplication::setOverrideCursor(cursor);
        m_cursorShown = true;
    }
}

bool WindowEdgeResizer::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window) {
        if (event->type() == QEvent::WinIdChange || event->type() == QEvent::Show) watchNativeWindow();
        return false;
    }
    if (watched != m_native) return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        // While a button is held the press decided already (a drag, a selection...).
        if (move->buttons() == Qt::NoButton) showCursor(activeEdgesAt(move->position()));
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *press = static_cast<QMouseEvent *>(event);
        const Qt::Edges edges = activeEdgesAt(press->position());
        if (press->button() != Qt::LeftButton || !edges || !m_manager) return false;
        m_manager->startResizing(edges);
        // Consumed, so the widget under the band does not also act on the press.
        return true;
    }
    case QEvent::Leave:
    case QEvent::Hide: showCursor({}); return false;
    default: return false;
    }
}

} // namespace qev
