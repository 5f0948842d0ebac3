#pragma once

#include "core/utils/console_line.h"
#include "main/app_main.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>

class QWidget;

namespace qev {

class HaveroApp;
class PlatformMessenger;

// The windows of the Qev process. Each window runs its own application instance (app::main) over
// the same files, with a platform messenger of its own on which the host's channels are set up.
// The host tracks the open windows in the order they opened; a window leaves the list when it
// closes and is not touched afterwards (it deletes itself on close).
//
// The process ends when its last window closes, unless the keep-running flag is set (something
// else of the host, such as a tray item, still gives the user a way back); it then ends when the
// flag is cleared with no window open. Before the instances end, the quit steps run.
//
// Owned by the host's main function (tests: by the test) for the whole run.
class WindowHost : public QObject {
    Q_OBJECT
public:
    // What the host takes from the world; every member left empty means the process's own.
    struct Environment {
        // Diagnostic lines (standard output).
        ConsoleLineSink console;
        // The start-up environment of a new window's instance (the application's defaults).
        std::function<app::StartupEnvironment()> startupEnvironment;
        // Sets up the host's channels on a new window's messenger (before its instance starts). The
        // messenger lives as long as the window's instance; keep it weakly.
        std::function<void(QWidget *window, const std::shared_ptr<PlatformMessenger> &messenger)> setUpChannels;
        // Ends the process's event loop with a code (QCoreApplication::exit).
        std::function<void(int code)> exit;
    };

    static constexpr QSize kWindowSize{1200, 800};

    explicit WindowHost(Environment environment = {}, QObject *parent = nullptr);
    ~WindowHost() override;

    // Opens a window of 1200 x 800, centred on the available area of its screen, tracks it and
    // starts its instance. Returns the window (owned by itself: it is deleted when it closes).
    QWidget *createNewWindow();
    // The user asks for Qev again (a second start, the tray item): every tracked window, hidden
    // ones included, is shown, restored, raised and activated, in list order, so the newest ends
    // on top; only when no window is tracked does a new one open.
    void handleReopen();

    // The open windows, oldest first.
    QList<QWidget *> windows() const;

    bool keepRunning() const { return m_keepRunning; }
    void setKeepRunning(bool keep);

    // A step to run when the process is about to quit, before any instance ends (in the order
    // added). A step must be done when it returns: nothing runs after the last one but the end of
    // the instances.
    void addQuitStep(std::function<void()> step);

Q_SIGNALS:
    // A window's instance is placed in it (its first frame follows).
    void instanceStarted(QWidget *window, HaveroApp *root);
    // A reopen showed the tracked windows again (also any that were hidden).
    void windowsShown();

private:
    void print(const QString &line) const;
    QCoro::Task<void> runInstance(QWidget *window, std::shared_ptr<PlatformMessenger> messenger);
    void windowClosed(QWidget *window);
    void quitIfNothingLeft();
    void runQuitSteps();

    Environment m_env;
    QList<QPointer<QWidget>> m_windows;
    QList<std::function<void()>> m_quitSteps;
    bool m_keepRunning = false;
};

} // namespace qev
