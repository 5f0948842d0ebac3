#pragma once

#include "core/platform/method_channel.h"
#include "core/utils/console_line.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace qev {

class SystemAudioRecorder;
class WindowHost;

// The host's system-audio side: the channel "com.vyx.system_audio" on every window's messenger,
// and the tray item of background mode.
//
// Channel (a call's arguments are a map with text keys):
// - "startRecording" {"path" text, "includeMicrophone" Boolean = false, "gain" number = 2.0}: true
//   once the recording runs and its file exists; "INVALID_ARGS" "Path required";
//   "RECORDING_ERROR" "Failed to start recording: <reason>".
// - "stopRecording": true once stopped (also when nothing recorded).
// - "isRecording": the recorder's state.
// - "enableBackgroundMode" {"enable" Boolean}: true, showing or removing the tray item;
//   "INVALID_ARGS" "enable parameter required"; "TRAY_UNAVAILABLE" "System tray not available"
//   when there is no tray to show it in (nothing changes then).
// - any other method: MissingPluginException.
// Starts and stops run on Qt's thread pool; replies may come back in another order than the calls.
// The host calls the application ("stopRecordingFromNative") only on the channel set up last.
//
// Tray item, shown while background mode is on (it keeps the process running with every window
// hidden): "Đang ghi âm" (disabled), the window toggle ("Ẩn cửa sổ" / "Hiện cửa sổ", Ctrl+H),
// "Dừng ghi âm" and "Thoát VYX" (Ctrl+Q). Hidden windows leave the task bar; a click on the item
// brings Qev back. The item stays until background mode is switched off.
//
// Owned by the host's main function (tests: the test), next to the WindowHost and the recorder,
// which outlive it. Runs on the UI thread.
class SystemAudioHost : public QObject {
    Q_OBJECT
public:
    static const QString channelName;

    struct Environment {
        ConsoleLineSink console;
        // Whether a tray item can be shown (QSystemTrayIcon::isSystemTrayAvailable).
        std::function<bool()> trayAvailable;
        // Quits the process (QCoreApplication::exit(0)); the host's quit steps stop the recording.
        std::function<void()> quit;
    };

    SystemAudioHost(WindowHost &host, SystemAudioRecorder &recorder, Environment environment = {},
                    QObject *parent = nullptr);
    ~SystemAudioHost() override;

    // The channel on a new window's messenger; it becomes the one the host calls.
    void setUpChannel(const std::shared_ptr<PlatformMessenger> &messenger);

    bool isRecordingInBackground() const { return m_background; }
    QSystemTrayIcon *statusItem() const { return m_statusItem; }
    QMenu *statusMenu() const;

    void setupStatusBarIcon();
    void removeStatusBarIcon();
    void showMainWindow();
    void hideAppToDock();
    void toggleMainWindow();
    // Stops the recording, then asks the application (on the channel set up last) to stop too.
    QCoro::Task<void> stopRecordingFromMenuBar();
    void quitApp();
    void updateRecordingState(bool recording);

private:
    static QCoro::Task<QVariant> handle(QPointer<SystemAudioHost> self, MethodCall call);
    QCoro::Task<QVariant> startRecording(QVariant arguments);
    QCoro::Task<QVariant> stopRecording();
    QVariant enableBackgroundMode(const QVariant &arguments);
    void updateMenuBarWindowToggleText(bool hidden);
    void print(const QString &line) const { m_env.console(line); }

    WindowHost &m_host;
    SystemAudioRecorder &m_recorder;
    Environment m_env;
    std::weak_ptr<PlatformMessenger> m_lastChannel;
    bool m_background = false;
    bool m_windowsHidden = false;
    QSystemTrayIcon *m_statusItem = nullptr; // a child, while shown
    std::unique_ptr<QMenu> m_menu;
    QAction *m_toggle = nullptr;
};

} // namespace qev
