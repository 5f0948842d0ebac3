#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QSize>

#include <functional>

class QWidget;

// How the window should look when it is first shown.
struct WindowOptions {
    QSize size;
    bool center = false;
    QSize minimumSize;
    bool transparentBackground = false;
    bool skipTaskbar = false;
    bool titleBarHidden = false;
};

// SEAM: the operations of the desktop window manager that start-up uses. The window manager of
// the session-expiry and close-guard work takes this interface's place once it lands.
class StartupWindowManager {
public:
    virtual ~StartupWindowManager() = default;

    // Completes once the manager can be used; fails when it cannot.
    virtual QCoro::Task<void> ensureInitialized() = 0;
    // Completes when the window is ready to be shown, after applying `options`; it then starts
    // `onReady` without waiting for it.
    virtual QCoro::Task<void> waitUntilReadyToShow(WindowOptions options, std::function<QCoro::Task<void>()> onReady) = 0;
    virtual QCoro::Task<void> show() = 0;
    // Hides the title bar, keeping the window's own buttons visible when asked.
    virtual QCoro::Task<void> setTitleBarHidden(bool windowButtonsVisible) = 0;
    virtual QCoro::Task<void> maximize(bool vertically) = 0;
    virtual QCoro::Task<void> focus() = 0;
};

// The window manager over one Qt top-level widget.
class QtStartupWindowManager final : public StartupWindowManager {
public:
    explicit QtStartupWindowManager(QWidget *window);

    QCoro::Task<void> ensureInitialized() override;
    QCoro::Task<void> waitUntilReadyToShow(WindowOptions options, std::function<QCoro::Task<void>()> onReady) override;
    QCoro::Task<void> show() override;
    QCoro::Task<void> setTitleBarHidden(bool windowButtonsVisible) override;
    QCoro::Task<void> maximize(bool vertically) override;
    QCoro::Task<void> focus() override;

private:
    QWidget *windowOrThrow() const;

    QPointer<QWidget> m_window;
};
