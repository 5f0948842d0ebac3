#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QSize>

namespace qev {

// How the main window opens.
struct WindowOptions {
    QSize size{1200, 800};
    bool center = true;
    QSize minimumSize{800, 600};
    bool transparentBackground = true;
    bool skipTaskbar = false;
    bool titleBarHidden = true;
};

// The desktop window an app instance runs in, as the app drives it. `closeRequested` is raised
// when the user asks to close the window while closing is prevented; the window then stays
// until `destroy`.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~WindowManager() override = default;

    // Completes when the window can be driven; fails when there is no window.
    virtual QCoro::Task<void> ensureInitialized() = 0;
    // Applies the options and completes when the window is ready to be shown.
    virtual QCoro::Task<void> waitUntilReadyToShow(WindowOptions options) = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void maximize() = 0;
    // Back to the size it had before it was maximised.
    virtual void unmaximize() = 0;
    virtual QCoro::Task<bool> isMaximized() = 0;
    virtual void minimize() = 0;
    virtual void setTitleBarHidden(bool hidden, bool windowButtonsVisible) = 0;
    // Lets the user move the window by dragging an area of the app (e.g. a hidden title bar's
    // replacement); call on a mouse press in that area.
    virtual void startDragging() = 0;
    // Lets the user resize the window from the given edges (a corner is two); call on a mouse
    // press at the window's edge when it has no frame of the system's. Windows that cannot do it
    // ignore it.
    virtual void startResizing(Qt::Edges edges) { Q_UNUSED(edges) }
    virtual void setPreventClose(bool prevent) = 0;
    virtual bool isPreventClose() const = 0;
    // Asks the window to close, as the system's close button would: while closing is prevented this
    // only raises closeRequested.
    virtual void close() = 0;
    // Closes the window for good, even while closing is prevented.
    virtual void destroy() = 0;

Q_SIGNALS:
    void closeRequested();
};

} // namespace qev
