#include "app/havero_app.h"
#include "core/utils/console_line.h"
#include "core/utils/private_files.h"
#include "core/utils/startup_trace.h"
#include "main/app_main.h"
#include "quit_signals.h"
#include "single_instance.h"
#include "system_audio/system_audio_host.h"
#include "system_audio/system_audio_recorder.h"
#include "window_host.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

using namespace qev;

namespace {

// Set to print one line when a window's first frame is drawn (start-up measurements).
constexpr const char *kFirstPaintMarkerVariable = "QEV_FIRST_PAINT_MARKER";

} // namespace

int main(int argc, char **argv) {
    QElapsedTimer processClock;
    processClock.start();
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
    QCommandLineOption newWindow(QStringLiteral("new-window"),
                                 QStringLiteral("Open a new window in the Qev already running on this data folder "
                                                "(without one, Qev starts as usual)."));
    parser.addOption(windows);
    parser.addOption(newWindow);
    parser.process(application);

    bool ok = false;
    const int count = parser.value(windows).toInt(&ok);
    if (!ok || count < 1 || count > 8) {
        std::fprintf(stderr, "--windows takes a number from 1 to 8\n");
        return 2;
    }
    // The application's own folders for its data and its cache, with the organisation's folder
    // above each, are the user's alone: made so, or tightened when an earlier version left them
    // open to others.
    makePrivateFolderBelow(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                           QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    makePrivateFolderBelow(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation),
                           QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    // One process per data folder: a later start hands its request to the running one and ends.
    SingleInstance instance(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    if (!instance.claim()) {
        const auto request = parser.isSet(newWindow) ? SingleInstance::Request::newWindow
                                                     : SingleInstance::Request::bringForward;
        const bool confirmed = instance.askRunning(request);
        std::fprintf(stderr, "%s\n", qPrintable(instance.alreadyRunningMessage(request, confirmed)));
        return confirmed ? 0 : 3;
    }
    startupMark("data folder claimed");

    // The one recorder of the process, and its channel on every window with the tray item.
    SystemAudioRecorder recorder;
    std::unique_ptr<SystemAudioHost> systemAudio;
    WindowHost::Environment hostEnvironment;
    hostEnvironment.setUpChannels = [&systemAudio](QWidget *, const std::shared_ptr<PlatformMessenger> &messenger) {
        systemAudio->setUpChannel(messenger);
    };
    WindowHost host(std::move(hostEnvironment));
    systemAudio = std::make_unique<SystemAudioHost>(host, recorder);
    QObject::connect(&instance, &SingleInstance::activationRequested, &host, [&host] {
        host.handleReopen();
        consoleLine(QStringLiteral("✅ Another start of Qev on this data folder: brought its windows forward"));
    });
    QObject::connect(&instance, &SingleInstance::newWindowRequested, &host, [&host] { host.createNewWindow(); });
    // Later starts are answered once the first window is on screen (they wait for it), or after a
    // second should no window get that far.
    QObject::connect(&host, &WindowHost::instanceStarted, &instance, [&instance](QWidget *, HaveroApp *root) {
        QObject::connect(root, &HaveroApp::firstFramePainted, &instance, [&instance] { instance.listen(); });
    });
    QTimer::singleShot(1000, &instance, [&instance] { instance.listen(); });
    if (qEnvironmentVariableIsSet(kFirstPaintMarkerVariable)) {
        QObject::connect(&host, &WindowHost::instanceStarted, &host, [&processClock](QWidget *, HaveroApp *root) {
            QObject::connect(root, &HaveroApp::firstFramePainted, root, [&processClock] {
                std::printf("QEV_FIRST_PAINT %lld\n", static_cast<long long>(processClock.elapsed()));
                std::fflush(stdout);
            });
        });
    }

    QuitSignals quitSignals;
    QObject::connect(&quitSignals, &QuitSignals::received, &host, [](int signal) {
        consoleLine(QStringLiteral("Received %1: quitting").arg(QuitSignals::name(signal)));
        // Not quit(): that asks every window to close first, and a window whose close is held
        // back (its sign-out runs) would call the quit off. The loop ends at once; the quit steps
        // run, then every instance ends.
        QCoreApplication::exit(0);
    });

    for (int i = 0; i < count; ++i) host.createNewWindow();
    const int code = application.exec();
    // A window closed in the last turn of the loop may only be scheduled for deletion, and others
    // may still be open: every instance shuts down now (files closed, objects released) rather
    // than be dropped with the application object.
    app::endInstances();
    systemAudio.reset();
    return code;
}
