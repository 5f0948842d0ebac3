/*
 * Answers the application's recording calls and runs the tray item that keeps the process
 * reachable while its windows are hidden. A call enters through handle, which sends starts and
 * stops to the thread pool, because both block, and deals with the rest at once. The recorder's
 * state change comes back as a signal and ends background mode when a recording stops.
 * m_background, m_windowsHidden and m_statusItem are separate states: the item can still be there
 * after m_background has gone false. They belong to the UI thread, so pool work captures the
 * recorder, not the host.
 */
#include "system_audio/system_audio_host.h"

#include "core/utils/async.h"
#include "core/utils/thread_pool_work.h"
#include "system_audio/system_audio_recorder.h"
#include "window_host.h"

#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

namespace qev {

const QString SystemAudioHost::channelName = QStringLiteral("com.vyx.system_audio");

namespace {

const QString kTooltip = QStringLiteral("VYX - Đang ghi âm hệ thống");
const QString kHide = QStringLiteral("Ẩn cửa sổ");
const QString kShow = QStringLiteral("Hiện cửa sổ");

// Reads call arguments as a map with text keys, converting a hash. Anything else, a null argument
// included, gives none, which callers turn into INVALID_ARGS.
std::optional<QVariantMap> mapOf(const QVariant &arguments) {
    if (arguments.typeId() == QMetaType::QVariantMap) return arguments.toMap();
    if (arguments.typeId() == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantHash hash = arguments.toHash();
        for (auto it = hash.begin(); it != hash.end(); ++it) map.insert(it.key(), it.value());
        return map;
    }
    return std::nullopt;
}

// Tests the stored type, not convertibility: QVariant would turn the text "3" or a Boolean into a
// number, and those must fall back to the default gain.
bool isNumber(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

} // namespace

SystemAudioHost::SystemAudioHost(WindowHost &host, SystemAudioRecorder &recorder, Environment environment,
                                 QObject *parent)
    : QObject(parent), m_host(host), m_recorder(recorder), m_env(std::move(environment)) {
    // An empty std::function throws when called, and print, quitApp and the tray check call these
    // without testing them.
    if (!m_env.console) m_env.console = consoleLine;
    if (!m_env.trayAvailable) m_env.trayAvailable = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    if (!m_env.quit) m_env.quit = [] { QCoreApplication::exit(0); };
    connect(&m_recorder, &SystemAudioRecorder::recordingStateChanged, this, &SystemAudioHost::updateRecordingState);
    // A second start brings hidden windows back: the item's toggle follows.
    connect(&m_host, &WindowHost::windowsShown, this, [this] {
        m_windowsHidden = false;
        updateMenuBarWindowToggleText(false);
    });
    // The file of a recording is finished before the process ends.
    SystemAudioRecorder *recording = &m_recorder;
    // Captures the recorder, which outlives this host, so the step does not depend on the host
    // still existing when it runs. The call blocks until the capture thread has ended.
    m_host.addQuitStep([recording] { recording->stopRecording(); });
}

// Defined here, where QMenu is a complete type, as std::unique_ptr needs to delete it; the header
// only declares the class.
SystemAudioHost::~SystemAudioHost() = default;

// Null while no tray item is shown.
QMenu *SystemAudioHost::statusMenu() const { return m_menu.get(); }

void SystemAudioHost::setUpChannel(const std::shared_ptr<PlatformMessenger> &messenger) {
    // A replaced channel keeps its handler: every window's instance can call the host.
    messenger->setMethodCallHandler(channelName, [self = QPointer<SystemAudioHost>(this)](MethodCall call) {
        return handle(self, std::move(call));
    });
    // Held weakly, so the host does not keep a closed window's messenger alive;
    // stopRecordingFromMenuBar checks whether it still exists.
    m_lastChannel = messenger;
}

// Static and given a QPointer, so a call that arrives after the host's destruction ends in
// UNAVAILABLE rather than reaching a dead object. Being a coroutine, it delivers its exceptions,
// the one for an unknown method too, through the returned task. Parameters are taken by value
// because they must outlast a suspension.
QCoro::Task<QVariant> SystemAudioHost::handle(QPointer<SystemAudioHost> self, MethodCall call) {
    if (!self) throw PlatformException(QStringLiteral("UNAVAILABLE"), QStringLiteral("AppDelegate unavailable"));
    if (call.method == QLatin1String("startRecording")) co_return co_await self->startRecording(call.arguments);
    if (call.method == QLatin1String("stopRecording")) co_return co_await self->stopRecording();
    if (call.method == QLatin1String("isRecording")) co_return QVariant(self->m_recorder.isRecording());
    if (call.method == QLatin1String("enableBackgroundMode")) co_return self->enableBackgroundMode(call.arguments);
    throw MissingPluginException(
        QStringLiteral("No implementation found for method %1 on channel %2").arg(call.method, channelName));
}

// Checks the arguments first, then waits for the pool to start the recorder. Only path is
// mandatory; an optional value of the wrong type counts as absent, so a gain sent as the text "3"
// records with 2.0. After the co_await no member is used, so the host may be gone by then.
QCoro::Task<QVariant> SystemAudioHost::startRecording(QVariant arguments) {
    const std::optional<QVariantMap> map = mapOf(arguments);
    const QVariant path = map ? map->value(QStringLiteral("path")) : QVariant();
    if (path.typeId() != QMetaType::QString)
        throw PlatformException(QStringLiteral("INVALID_ARGS"), QStringLiteral("Path required"));
    // The map is set here: without one, path is an invalid QVariant and the check above has
    // thrown.
    const QVariant microphone = map->value(QStringLiteral("includeMicrophone"));
    const QVariant gain = map->value(QStringLiteral("gain"));
    const bool includeMicrophone = microphone.typeId() == QMetaType::Bool && microphone.toBool();
    const double gainValue = isNumber(gain) ? gain.toDouble() : 2.0;

    SystemAudioRecorder *recorder = &m_recorder; // lives as long as the process
    try {
        // Named before the co_await: GCC 12 destroys the temporaries of a co_await expression
        // twice, here the captured path.
        auto start = [recorder, file = path.toString(), includeMicrophone, gainValue] {
            recorder->startRecording(file, includeMicrophone, gainValue);
            return true;
        };
        QCoro::Task<bool> starting = onThreadPoolOrThrow(std::move(start));
        co_await std::move(starting);
    } catch (const std::exception &e) {
        // The recorder's own reason is passed on, for instance "Failed to start recording: Already
        // recording" for a second start.
        throw PlatformException(QStringLiteral("RECORDING_ERROR"),
                                QStringLiteral("Failed to start recording: ") + QString::fromUtf8(e.what()));
    }
    co_return QVariant(true);
}

// Stops on the pool because the recorder joins its capture thread and closes the file before it
// returns.
QCoro::Task<QVariant> SystemAudioHost::stopRecording() {
    SystemAudioRecorder *recorder = &m_recorder;
    QCoro::Task<bool> stopping = onThreadPool([recorder] {
        recorder->stopRecording();
        return true;
    });
    co_await std::move(stopping);
    co_return QVariant(true);
}

QVariant SystemAudioHost::enableBackgroundMode(const QVariant &arguments) {
    const std::optional<QVariantMap> map = mapOf(arguments);
    const QVariant enable = map ? map->value(QStringLiteral("enable")) : QVariant();
    if (enable.typeId() != QMetaType::Bool)
        throw PlatformException(QStringLiteral("INVALID_ARGS"), QStringLiteral("enable parameter required"));
    // Background mode without an item would hide nothing away safely: there is no way back.
    if (enable.toBool() && !m_env.trayAvailable())
        throw PlatformException(QStringLiteral("TRAY_UNAVAILABLE"), QStringLiteral("System tray not available"));
    // Changed only after both checks, so a refused call leaves the mode and the item as they were.
    // A repeated call changes nothing more: setup returns when the item exists, removal when it
    // does not.
    m_background = enable.toBool();
    if (m_background) {
        setupStatusBarIcon();
    } else {
        removeStatusBarIcon();
    }
    return true;
}

// Builds the item and its menu once. When a recording's end has cleared m_background but left the
// item, switching the mode on again reuses it.
void SystemAudioHost::setupStatusBarIcon() {
    if (m_statusItem) return;
    m_statusItem = new QSystemTrayIcon(this);
    QIcon icon = QIcon::fromTheme(QStringLiteral("media-record"));
    if (icon.isNull()) icon = QIcon(QStringLiteral(":/host/system_audio_tray.svg"));
    m_statusItem->setIcon(icon);
    m_statusItem->setToolTip(kTooltip);

    // The tray icon does not take ownership of its context menu, so m_menu keeps it; m_toggle
    // points to an action inside it.
    m_menu = std::make_unique<QMenu>();
    QAction *state = m_menu->addAction(QStringLiteral("Đang ghi âm"));
    state->setEnabled(false);
    m_menu->addSeparator();
    // The windows may already be hidden when the item is made, so the label follows the flag.
    m_toggle = m_menu->addAction(m_windowsHidden ? kShow : kHide);
    m_toggle->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    connect(m_toggle, &QAction::triggered, this, &SystemAudioHost::toggleMainWindow);
    m_menu->addSeparator();
    QAction *stop = m_menu->addAction(QStringLiteral("Dừng ghi âm"));
    connect(stop, &QAction::triggered, this,
            [this] { startDetached(stopRecordingFromMenuBar(), QStringLiteral("Stopping from the tray")); });
    m_menu->addSeparator();
    QAction *quit = m_menu->addAction(QStringLiteral("Thoát VYX"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &SystemAudioHost::quitApp);
    m_statusItem->setContextMenu(m_menu.get());

    connect(m_statusItem, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Trigger is the plain click; context-menu requests and double clicks also arrive here and
        // must not bring windows up.
        if (reason != QSystemTrayIcon::Trigger) return;
        if (m_windowsHidden) {
            showMainWindow();
        } else {
            m_host.handleReopen();
        }
    });
    m_statusItem->show();
    // Paired with the call in removeStatusBarIcon, so the process is kept running just as long as
    // the item offers a way back.
    m_host.setKeepRunning(true);
    print(QStringLiteral("✅ Status bar icon created"));
}

// Takes the item down in dependency order. The menu is detached before it is destroyed, and
// m_toggle is cleared because showMainWindow below still goes through it to set the label.
void SystemAudioHost::removeStatusBarIcon() {
    if (!m_statusItem) return;
    m_statusItem->hide();
    m_statusItem->setContextMenu(nullptr);
    delete m_statusItem;
    m_statusItem = nullptr;
    m_toggle = nullptr;
    m_menu.reset();
    print(QStringLiteral("✅ Status bar icon removed"));
    // Without the item, hidden windows would have no way back.
    if (m_windowsHidden) showMainWindow();
    // Last, so hidden windows are asked back while the process is still kept running.
    m_host.setKeepRunning(false);
}

// Clears the flag and resets the label itself, without relying on the windowsShown handler, which
// does the same; running both gives the same state.
void SystemAudioHost::showMainWindow() {
    m_windowsHidden = false;
    m_host.handleReopen();
    updateMenuBarWindowToggleText(false);
}

// Sets the flag that updateRecordingState and removeStatusBarIcon consult to bring the windows
// back; the menu label is left to toggleMainWindow.
void SystemAudioHost::hideAppToDock() {
    // Hidden windows leave the task bar; the tray item stays as the way back.
    for (QWidget *window : m_host.windows()) window->hide();
    m_windowsHidden = true;
    print(QStringLiteral("✅ App hidden to background (tray item only)"));
}

// Goes by whether the first window is visible, not by m_windowsHidden, which only hideAppToDock
// sets. With no window at all it takes the show branch.
void SystemAudioHost::toggleMainWindow() {
    const QList<QWidget *> windows = m_host.windows();
    if (!windows.isEmpty() && windows.first()->isVisible()) {
        hideAppToDock();
        updateMenuBarWindowToggleText(true);
    } else {
        showMainWindow();
    }
}

void SystemAudioHost::updateMenuBarWindowToggleText(bool hidden) {
    if (m_toggle) m_toggle->setText(hidden ? kShow : kHide);
}

// Waits twice, and the host may be gone after either wait. After the first, self is checked before
// members are used; after the second, only locals are.
QCoro::Task<void> SystemAudioHost::stopRecordingFromMenuBar() {
    const QPointer<SystemAudioHost> self(this);
    // The recording ends here, whatever the application makes of the call below.
    SystemAudioRecorder *recorder = &m_recorder;
    QCoro::Task<bool> stopping = onThreadPool([recorder] {
        recorder->stopRecording();
        return true;
    });
    co_await std::move(stopping);
    if (!self) co_return;
    self->print(QStringLiteral("Stopped the recording from the tray item and asked the application to stop"));
    // The strong reference keeps the messenger alive until the call has been answered.
    const std::shared_ptr<PlatformMessenger> channel = self->m_lastChannel.lock();
    if (!channel) {
        self->print(QStringLiteral("❌ No application channel to tell that the recording stopped"));
        co_return;
    }
    // Copied so the handler below can log without the host.
    const ConsoleLineSink console = self->m_env.console;
    try {
        const QString method = QStringLiteral("stopRecordingFromNative");
        const QVariant none;
        auto asking = channel->invokeAppMethod(channelName, method, none);
        co_await std::move(asking);
    } catch (...) {
        console(QStringLiteral("❌ stopRecordingFromNative not taken by the application: ") +
                describeException(std::current_exception()));
    }
}

void SystemAudioHost::quitApp() { m_env.quit(); }

// A stop brings hidden windows back, then ends background mode while leaving the item; the
// visibility test comes first because it needs the old m_background. Example: mode on, windows
// hidden, the capture fails: the windows return, isRecordingInBackground becomes false, and the
// item waits for enableBackgroundMode with false. A start never switches the mode on.
void SystemAudioHost::updateRecordingState(bool recording) {
    if (!recording) {
        if (m_background && m_windowsHidden) showMainWindow();
        m_background = false;
    } else if (m_background && m_statusItem) {
        m_statusItem->setToolTip(kTooltip);
    }
}

} // namespace qev
