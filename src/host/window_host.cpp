#include "window_host.h"

#include "app/havero_app.h"
#include "common_widgets/accessibility.h"
#include "core/platform/method_channel.h"
#include "core/utils/async.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QScreen>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace qev {

namespace {

// A main window: deleted when it closes, and telling the host once its close went through (a
// close that the close guard holds back never reaches closeEvent).
class HostWindow final : public QWidget {
public:
    HostWindow() {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle(HaveroApp::title());
        // A window to screen readers, named by its title, not a nameless filler.
        setAccessibleRole(this, QAccessible::Window);
    }

    void onClosed(std::function<void()> closed) { m_closed = std::move(closed); }

protected:
    void closeEvent(QCloseEvent *event) override {
        QWidget::closeEvent(event);
        if (event->isAccepted() && m_closed) std::exchange(m_closed, nullptr)();
    }

private:
    std::function<void()> m_closed;
};

} // namespace

WindowHost::WindowHost(Environment environment, QObject *parent) : QObject(parent), m_env(std::move(environment)) {
    if (!m_env.console) m_env.console = consoleLine;
    if (!m_env.startupEnvironment) m_env.startupEnvironment = [] { return app::StartupEnvironment(); };
    if (!m_env.exit) m_env.exit = [](int code) { QCoreApplication::exit(code); };
    // The host decides when the process ends (the keep-running flag), not the last window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &WindowHost::runQuitSteps);
}

WindowHost::~WindowHost() = default;

void WindowHost::print(const QString &line) const { m_env.console(line); }

QWidget *WindowHost::createNewWindow() {
    print(QStringLiteral("Creating new window..."));
    auto *window = new HostWindow;
    const QPointer<QWidget> guard(window);
    window->onClosed([this, guard] { windowClosed(guard); });
    // Cleared when a window goes without closing (its instance failed to start, or the process ends).
    connect(window, &QObject::destroyed, this, [this] { m_windows.removeAll(nullptr); });

    window->resize(kWindowSize);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), kWindowSize);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    auto *newWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), window);
    newWindow->setContext(Qt::WindowShortcut);
    connect(newWindow, &QShortcut::activated, this, [this] { createNewWindow(); });

    // The window's own channels: an instance reaches only the host halves set up for it.
    auto messenger = std::make_shared<PlatformMessenger>();
    if (m_env.setUpChannels) m_env.setUpChannels(window, messenger);

    m_windows.removeAll(nullptr);
    m_windows << window;
    // The instance shows the window once it is set up (no empty window flashes first).
    runInstance(window, std::move(messenger));
    print(QStringLiteral("✅ New window created and tracked. Total windows: %1").arg(windows().size()));
    return window;
}

QCoro::Task<void> WindowHost::runInstance(QWidget *window, std::shared_ptr<PlatformMessenger> messenger) {
    const QPointer<WindowHost> self(this);
    const QPointer<QWidget> guard(window);
    app::StartupEnvironment environment = m_env.startupEnvironment();
    environment.overrides.push_back(platformMessengerProvider.overrideWithValue(std::move(messenger)));
    std::exception_ptr failure;
    try {
        HaveroApp *root = co_await app::main(window, std::move(environment));
        if (!self || !guard) co_return;
        print(QStringLiteral("✅ New window's application instance started: ready"));
        Q_EMIT instanceStarted(guard, root);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self) co_return;
    print(
        QStringLiteral("❌ New window's application instance started: not ready (%1)").arg(describeException(failure)));
    print(QStringLiteral("❌ Qev could not start: %1").arg(describeException(failure)));
    // Without another window there is nothing to wait for.
    bool othersOpen = false;
    for (QWidget *w : windows()) othersOpen |= w != guard && w->isVisible();
    if (!othersOpen) {
        // Queued: the failure may come before the event loop runs.
        QMetaObject::invokeMethod(
            this, [this] { m_env.exit(1); }, Qt::QueuedConnection);
    } else if (guard) {
        guard->deleteLater();
    }
}

void WindowHost::windowClosed(QWidget *window) {
    m_windows.removeAll(window);
    m_windows.removeAll(nullptr);
    print(QStringLiteral("Window closed and removed from tracking. Remaining windows: %1").arg(m_windows.size()));
    quitIfNothingLeft();
}

void WindowHost::handleReopen() {
    const QList<QWidget *> open = windows();
    // Windows hidden (by the tray item) come back rather than a new one opening beside them.
    if (open.isEmpty()) {
        createNewWindow();
        return;
    }
    for (QWidget *window : open) {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    }
    Q_EMIT windowsShown();
}

QList<QWidget *> WindowHost::windows() const {
    QList<QWidget *> open;
    for (const QPointer<QWidget> &w : m_windows)
        if (w) open << w;
    return open;
}

void WindowHost::setKeepRunning(bool keep) {
    const bool released = m_keepRunning && !keep;
    m_keepRunning = keep;
    if (released) quitIfNothingLeft();
}

void WindowHost::quitIfNothingLeft() {
    if (!m_keepRunning && windows().isEmpty()) m_env.exit(0);
}

void WindowHost::addQuitStep(std::function<void()> step) { m_quitSteps << std::move(step); }

void WindowHost::runQuitSteps() {
    print(QStringLiteral("Qev is quitting: %1 window(s) open").arg(windows().size()));
    for (const std::function<void()> &step : std::as_const(m_quitSteps)) step();
}

} // namespace qev
