/*
 * Carries out the WindowManager calls on a widget it does not own. An event filter on that widget
 * catches its close event, which is either held back and signalled or let through. Hiding the
 * title bar also brings in the edge resizer.
 */
#pragma once

#include "core/platform/window_manager.h"

#include <QPointer>
#include <QWidget>

namespace qev {

class WindowEdgeResizer;

// The window manager over a top-level QWidget.
class QtWindowManager final : public WindowManager {
    Q_OBJECT
public:
    explicit QtWindowManager(QWidget *window, QObject *parent = nullptr);

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions options) override;
    void show() override;
    void focus() override;
    void maximize() override;
    void unmaximize() override;
    QCoro::Task<bool> isMaximized() override;
    void minimize() override;
    void setTitleBarHidden(bool hidden, bool windowButtonsVisible) override;
    void startDragging() override;
    void startResizing(Qt::Edges edges) override;
    void setPreventClose(bool prevent) override { m_preventClose = prevent; }
    bool isPreventClose() const override { return m_preventClose; }
    void close() override;
    void destroy() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Null once the widget is deleted; the plain calls then do nothing.
    QPointer<QWidget> m_window;
    // While the title bar is hidden: resizing from the window's edges.
    WindowEdgeResizer *m_edgeResizer = nullptr;
    bool m_preventClose = false;
    // Set by destroy before it closes, so that eventFilter lets that close through.
    bool m_destroying = false;
};

} // namespace qev
