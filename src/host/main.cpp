#include "app/havero_app.h"
#include "common_widgets/accessibility.h"
#include "core/utils/startup_trace.h"
#include "main/app_main.h"
#include "single_instance.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QKeySequence>
#include <QPointer>
#include <QShortcut>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

using namespace qev;

namespace {

// Set to print one line when a window's first frame is drawn (start-up measurements).
constexpr const char *kFirstPaintMarkerVariable = "QEV_FIRST_PAINT_MARKER";

QElapsedTimer &processClock() {
    static QElapsedTimer clock;
    return clock;
}

void openWindow();

// What the process does once a window's first frame is on screen (the first one only).
std::function<void()> &afterFirstFrame() {
    static std::function<void()> step;
    return step;
}

QCoro::Task<void> runInstance(QWidget *window) {
    QPointer<QWidget> guard(window);
    try {
        HaveroApp *root = co_await app::main(window);
        QObject::connect(root, &HaveroApp::firstFramePainted, root, [] {
            if (afterFirstFrame()) std::exchange(afterFirstFrame(), nullptr)();
        });
        if (qEnvironmentVariableIsSet(kFirstPaintMarkerVariable)) {
            QObject::connect(root, &HaveroApp::firstFramePainted, root, [] {
                std::printf("QEV_FIRST_PAINT %lld\n", static_cast<long long>(processClock().elapsed()));
                std::fflush(stdout);
            });
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "❌ Qev could not start: %s\n", e.what());
        // Without another window running there is nothing to wait for.
        bool othersOpen = false;
        for (QWidget *w : QApplication::topLevelWidgets()) othersOpen |= w != guard && w->isVisible();
        // Queued: the failure may come before the event loop runs.
        if (!othersOpen)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
        else if (guard) guard->deleteLater();
    }
}

// The windows of this process, oldest first.
QList<QPointer<QWidget>> &hostWindows() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

// Another start of Qev on this data folder asked for a window: the active one, else the newest
// one still open, comes forward (restored when minimised).
void bringWindowForward() {
    QWidget *target = nullptr;
    for (const QPointer<QWidget> &w : std::as_const(hostWindows())) {
        if (!w || !w->isVisible()) continue;
        target = w;
        if (w == QApplication::activeWindow()) break;
    }
    if (!target) {
        openWindow();
        return;
    }
    target->setWindowState((target->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    target->show();
    target->raise();
    target->activateWindow();
    std::printf("✅ Another start of Qev on this data folder: brought its window forward\n");
    std::fflush(stdout);
}

// Every window runs its own instance of the application over the same files.
void openWindow() {
    auto *window = new QWidget;
    hostWindows().removeAll(nullptr);
    hostWindows().append(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(HaveroApp::title());
    // A window to screen readers, named by its title, not a nameless filler.
    setAccessibleRole(window, QAccessible::Window);
    auto *newWindow = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), window);
    newWindow->setContext(Qt::WindowShortcut);
    QObject::connect(newWindow, &QShortcut::activated, window, [] { openWindow(); });
    runInstance(window);
}

} // namespace

int main(int argc, char **argv) {
    processClock().start();
    startupMark("main");
    QApplication application(argc, argv);
    startupMark("QApplication");
    QApplication::setApplicationName(QStringLiteral("Qev"));
    QApplication::setOrganizationName(QStringLiteral("Qev"));
    // The settings hub shows it in its version line.
    QApplication::setApplicationVersion(QStringLiteral(QEV_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Point of sale for shops, cafés and restaurants."));
    parser.addHelpOption();
    QCommandLineOption windows(QStringLiteral("windows"),
                               QStringLiteral("Number of windows to open at start (each runs its own instance; "
                                              "Ctrl+Shift+N opens another)."),
                               QStringLiteral("count"), QStringLiteral("1"));
    parser.addOption(windows);
    parser.process(application);

    bool ok = false;
    const int count = parser.value(windows).toInt(&ok);
    if (!ok || count < 1 || count > 8) {
        std::fprintf(stderr, "--windows takes a number from 1 to 8\n");
        return 2;
    }
    // One process per data folder: a second start brings the running window forward and ends.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!instance.claim()) {
        const bool broughtForward = instance.bringRunningForward();
        std::fprintf(stderr, "%s\n", qPrintable(instance.alreadyRunningMessage(broughtForward)));
        return broughtForward ? 0 : 3;
    }
    startupMark("data folder claimed");
    QObject::connect(&instance, &SingleInstance::activationRequested, &instance, [] { bringWindowForward(); });
    // Later starts are answered once the first window is on screen (they wait for it), or after a
    // second should no window get that far.
    afterFirstFrame() = [&instance] { instance.listen(); };
    QTimer::singleShot(1000, &instance, [&instance] { instance.listen(); });

    for (int i = 0; i < count; ++i) openWindow();
    const int code = application.exec();
    // A window closed in the last turn of the loop may only be scheduled for deletion, and others
    // may still be open: every instance shuts down now (files closed, objects released) rather
    // than be dropped with the application object.
    app::endInstances();
    return code;
}
