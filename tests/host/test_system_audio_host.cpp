#include "fake_audio_capture.h"
#include "run_task.h"
#include "system_audio/system_audio_host.h"
#include "system_audio/system_audio_recorder.h"
#include "test_registry.h"
#include "window_host_fixture.h"

#include <QMenu>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;
using namespace qev::hosttest;
using testsupport::runTask;

namespace {

// The host with its recorder over a fake capture and the system-audio side on every window. The
// tray is there unless a test says otherwise; quitting is written down.
struct AudioHost {
    FakeAudioCapture capture;
    SystemAudioRecorder recorder{capture.factory(), [](const QString &) {}};
    std::unique_ptr<SystemAudioHost> audio;
    QList<std::shared_ptr<PlatformMessenger>> messengers; // of every window, oldest first
    bool trayAvailable = true;
    int quits = 0;
    QStringList lines;
    Host host{[this](QWidget *, const std::shared_ptr<PlatformMessenger> &messenger) {
        messengers << messenger;
        audio->setUpChannel(messenger);
    }};

    AudioHost() {
        SystemAudioHost::Environment env;
        env.console = [this](const QString &line) { lines << line; };
        env.trayAvailable = [this] { return trayAvailable; };
        env.quit = [this] { ++quits; };
        audio = std::make_unique<SystemAudioHost>(*host.host, recorder, env);
    }
    ~AudioHost() {
        recorder.stopRecording();
        audio.reset();
    }

    // A channel as a window's instance gets it, without the window (the channel needs none).
    void addChannel() {
        messengers << std::make_shared<PlatformMessenger>();
        audio->setUpChannel(messengers.last());
    }

    // A call on a window's channel, as the application makes it: "true"/"false", "CODE|message",
    // or "missing" for a method nobody implements.
    QString call(const QString &method, const QVariant &arguments = {}, int window = -1) {
        const std::shared_ptr<PlatformMessenger> &messenger = window < 0 ? messengers.last() : messengers.at(window);
        try {
            const QVariant reply = runTask(messenger->invokeMethod(SystemAudioHost::channelName, method, arguments));
            if (reply.typeId() != QMetaType::Bool) return QStringLiteral("not a Boolean: ") + reply.toString();
            return reply.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        } catch (const PlatformException &e) {
            return e.code() + u'|' + e.message();
        } catch (const MissingPluginException &) {
            return QStringLiteral("missing");
        }
    }

    QStringList menuEntries() const {
        QStringList entries;
        for (QAction *a : audio->statusMenu()->actions()) {
            QString entry = a->isSeparator() ? QStringLiteral("-") : a->text();
            if (!a->isSeparator() && !a->isEnabled()) entry += QStringLiteral(" (disabled)");
            if (!a->shortcut().isEmpty()) entry += u' ' + a->shortcut().toString();
            entries << entry;
        }
        return entries;
    }
    QAction *entry(int position) const { return audio->statusMenu()->actions().at(position); }
    bool allVisible(bool visible) const {
        const QList<QWidget *> windows = host.host->windows();
        return !windows.isEmpty() &&
               std::all_of(windows.begin(), windows.end(), [visible](QWidget *w) { return w->isVisible() == visible; });
    }
};

QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> members) {
    QVariantMap m;
    for (const auto &[key, value] : members) m.insert(key, value);
    return m;
}

} // namespace

class SystemAudioHostTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Each call and its reply; "then" is the recorder's state and gain afterwards.
    void channelReplies_data() {
        QTest::addColumn<QString>("before"); // "", "recording", "no monitor", "no tray"
        QTest::addColumn<QString>("method");
        QTest::addColumn<QVariant>("arguments");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("then"); // "idle" or "recording at <gain>"
        const QString path = m_dir.filePath("take.wav");
        QTest::newRow("start with a path only")
            << "" << "startRecording" << QVariant(map({{"path", path}})) << "true" << "recording at 2";
        QTest::newRow("start with every argument")
            << "" << "startRecording"
            << QVariant(map({{"path", path}, {"includeMicrophone", true}, {"gain", 9}})) << "true" << "recording at 5";
        QTest::newRow("gain as text is not a number")
            << "" << "startRecording" << QVariant(map({{"path", path}, {"gain", "3"}})) << "true" << "recording at 2";
        QTest::newRow("gain not a number")
            << "" << "startRecording" << QVariant(map({{"path", path}, {"gain", std::nan("")}})) << "true"
            << "recording at 1";
        QTest::newRow("start without path")
            << "" << "startRecording" << QVariant(map({{"gain", 2.0}})) << "INVALID_ARGS|Path required" << "idle";
        QTest::newRow("path not text")
            << "" << "startRecording" << QVariant(map({{"path", 7}})) << "INVALID_ARGS|Path required" << "idle";
        QTest::newRow("arguments not a map")
            << "" << "startRecording" << QVariant(path) << "INVALID_ARGS|Path required" << "idle";
        QTest::newRow("start while recording")
            << "recording" << "startRecording" << QVariant(map({{"path", m_dir.filePath("b.wav")}}))
            << "RECORDING_ERROR|Failed to start recording: Already recording" << "recording at 3";
        QTest::newRow("start without a sound server")
            << "no monitor" << "startRecording" << QVariant(map({{"path", path}}))
            << "RECORDING_ERROR|Failed to start recording: Cannot get the audio output monitor for capture" << "idle";
        QTest::newRow("stop while idle") << "" << "stopRecording" << QVariant() << "true" << "idle";
        QTest::newRow("stop") << "recording" << "stopRecording" << QVariant() << "true" << "idle";
        QTest::newRow("is recording, idle") << "" << "isRecording" << QVariant() << "false" << "idle";
        QTest::newRow("is recording") << "recording" << "isRecording" << QVariant() << "true" << "recording at 3";
        QTest::newRow("background without enable")
            << "" << "enableBackgroundMode" << QVariant(map({})) << "INVALID_ARGS|enable parameter required" << "idle";
        QTest::newRow("background with enable as text")
            << "" << "enableBackgroundMode" << QVariant(map({{"enable", "true"}}))
            << "INVALID_ARGS|enable parameter required" << "idle";
        QTest::newRow("background without a tray")
            << "no tray" << "enableBackgroundMode" << QVariant(map({{"enable", true}}))
            << "TRAY_UNAVAILABLE|System tray not available" << "idle";
        QTest::newRow("background off when never on")
            << "" << "enableBackgroundMode" << QVariant(map({{"enable", false}})) << "true" << "idle";
        QTest::newRow("unknown method") << "" << "pauseRecording" << QVariant() << "missing" << "idle";
        QTest::newRow("method names are exact") << "" << "StartRecording" << QVariant(map({{"path", path}}))
                                                << "missing" << "idle";
    }
    void channelReplies() {
        QFETCH(QString, before);
        QFETCH(QString, method);
        QFETCH(QVariant, arguments);
        QFETCH(QString, reply);
        QFETCH(QString, then);
        AudioHost h;
        h.addChannel();
        if (before == "recording") {
            QCOMPARE(h.call("startRecording", map({{"path", m_dir.filePath("a.wav")}, {"gain", 3.0}})),
                     QString("true"));
        }
        h.capture.setUnavailable(before == "no monitor");
        h.trayAvailable = before != "no tray";

        QCOMPARE(h.call(method, arguments), reply);
        QCOMPARE(h.recorder.isRecording() ? QStringLiteral("recording at %1").arg(h.recorder.gain())
                                          : QStringLiteral("idle"),
                 then);
        if (method == "startRecording" && reply == "true") QVERIFY(QFile::exists(m_dir.filePath("take.wav")));
        QVERIFY(!h.audio->statusItem()); // no call but the background mode's shows the item
        QVERIFY(!h.host.host->keepRunning());
    }

    // The tray item of background mode: its entries, the window toggle, and a recording that ends
    // while the windows are hidden.
    void trayItemHidesAndShowsTheWindows() {
        AudioHost h;
        QWidget *first = h.host.open();
        h.host.open();
        QCOMPARE(h.call("enableBackgroundMode", map({{"enable", true}})), QString("true"));
        QCOMPARE(h.call("enableBackgroundMode", map({{"enable", true}})), QString("true"));
        QVERIFY(h.audio->statusItem());
        QCOMPARE(h.lines.count("✅ Status bar icon created"), 1); // one item, built once
        QCOMPARE(h.audio->statusItem()->toolTip(), QString("VYX - Đang ghi âm hệ thống"));
        QCOMPARE(h.menuEntries(), (QStringList{"Đang ghi âm (disabled)", "-", "Ẩn cửa sổ Ctrl+H", "-", "Dừng ghi âm",
                                               "-", "Thoát VYX Ctrl+Q"}));
        QVERIFY(h.host.host->keepRunning());
        QVERIFY(h.allVisible(true)); // enabling hides nothing

        h.entry(2)->trigger();
        QVERIFY(h.allVisible(false));
        QCOMPARE(h.entry(2)->text(), QString("Hiện cửa sổ"));
        h.entry(2)->trigger();
        QVERIFY(h.allVisible(true));
        QCOMPARE(h.entry(2)->text(), QString("Ẩn cửa sổ"));

        // A recording that ends while hidden brings the windows back and ends background mode;
        // the item stays until the mode is switched off.
        QCOMPARE(h.call("startRecording", map({{"path", m_dir.filePath("bg.wav")}})), QString("true"));
        h.entry(2)->trigger();
        QVERIFY(h.allVisible(false));
        h.capture.feed(std::string("Connection terminated"));
        QTRY_VERIFY(h.allVisible(true));
        QVERIFY(!h.audio->isRecordingInBackground());
        QVERIFY(h.audio->statusItem());
        QCOMPARE(h.entry(2)->text(), QString("Ẩn cửa sổ"));

        // With every window closed, a show opens one.
        // A closed window leaves the list once it is gone, so both are closed from one copy.
        const QList<QWidget *> open = h.host.host->windows();
        QVERIFY(open.contains(first));
        for (QWidget *window : open) window->close();
        QTRY_VERIFY(h.host.host->windows().isEmpty());
        QVERIFY(h.host.exits.isEmpty()); // the item keeps Qev running
        h.entry(2)->trigger();
        QTRY_COMPARE(h.host.host->windows().size(), 1);

        h.entry(6)->trigger();
        QCOMPARE(h.quits, 1);
        QCOMPARE(h.call("enableBackgroundMode", map({{"enable", false}})), QString("true"));
        QVERIFY(!h.audio->statusItem());
        QVERIFY(!h.host.host->keepRunning());
    }

    // "Dừng ghi âm" stops the recording itself, then tells the application on the channel set up
    // last only; a channel the application does not answer is only reported.
    void stopEntryStopsAndTellsTheLastWindow() {
        AudioHost h;
        h.host.open();
        h.host.open();
        QStringList calls;
        for (int i = 0; i < 2; ++i) {
            h.messengers.at(i)->setAppMethodCallHandler(SystemAudioHost::channelName,
                                                        [&calls, i](MethodCall call) -> QCoro::Task<QVariant> {
                                                            calls << QStringLiteral("%1 %2").arg(i).arg(call.method);
                                                            co_return QVariant();
                                                        });
        }
        QCOMPARE(h.call("startRecording", map({{"path", m_dir.filePath("menu.wav")}}), 0), QString("true"));
        QCOMPARE(h.call("enableBackgroundMode", map({{"enable", true}}), 0), QString("true"));
        h.entry(4)->trigger();
        QTRY_COMPARE(calls, QStringList{"1 stopRecordingFromNative"});
        QVERIFY(!h.recorder.isRecording());
        QVERIFY(!QFile::exists(m_dir.filePath("menu.wav"))); // no buffer came

        h.messengers.at(1)->setAppMethodCallHandler(SystemAudioHost::channelName, {});
        runTask(h.audio->stopRecordingFromMenuBar());
        QVERIFY(h.lines.last().startsWith("❌ stopRecordingFromNative not taken by the application"));
        QCOMPARE(calls.size(), 1);
    }
};

QEV_TEST_CLASS(SystemAudioHostTest)
#include "test_system_audio_host.moc"
