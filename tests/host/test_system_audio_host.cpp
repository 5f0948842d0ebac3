#include "fake_audio_capture.h"
#include "run_task.h"
#include "system_audio/system_audio_host.h"
#include "system_audio/system_audio_recorder.h"
#include "test_registry.h"
#include "window_host_fixture.h"

#include "fake_desktop_portal.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QtEndian>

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

        // A second start while hidden brings the same windows back and opens none.
        h.entry(2)->trigger();
        QVERIFY(h.allVisible(false));
        h.host.host->handleReopen();
        QCOMPARE(h.host.host->windows().size(), 2);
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

    // Qev quitting while a recording runs (a quit signal, the tray's "Thoát") finishes the file on
    // the way out: the WAV reads back whole.
    void quittingWhileRecordingLeavesAReadableWav() {
        AudioHost h;
        h.addChannel();
        const QString path = m_dir.filePath("on-quit.wav");
        QCOMPARE(h.call("startRecording", map({{"path", path}})), QString("true"));
        h.capture.feed(audioBuffer<float>(AudioSampleType::float32, 2, {0.1f, 0.1f}));
        QVERIFY(QTest::qWaitFor([&] { return QFileInfo(path).size() == 52; }));
        // What QCoreApplication sends as it quits.
        QVERIFY(QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection));
        QVERIFY(!h.recorder.isRecording());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.size(), 52);
        QVERIFY(bytes.startsWith("RIFF"));
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 44u);
        QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 40), 8u);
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

namespace {

// The desktop's tray, as a StatusNotifierWatcher on a private session bus: a host is registered,
// and the items that register are written down.
class FakeStatusNotifierWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    // Each item as "<bus name of its sender>|<service or path it gave>".
    QStringList registered;

    bool publish(QDBusConnection bus) {
        return bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) &&
               bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return registered; }

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &serviceOrPath) {
        registered << message().service() + u'|' + serviceOrPath;
    }
    void RegisterStatusNotifierHost(const QString &) {}
};

struct MenuEntry {
    int id = 0;
    QString text; // "-" for a separator
};

// The entries of a com.canonical.dbusmenu layout (ia{sv}av), depth first, the root left out.
void readLayout(const QDBusArgument &node, QList<MenuEntry> &entries, bool root) {
    int id = 0;
    QVariantMap properties;
    node.beginStructure();
    node >> id >> properties;
    if (!root) {
        QString text = properties.value(QStringLiteral("type")).toString() == QLatin1String("separator")
                           ? QStringLiteral("-")
                           : properties.value(QStringLiteral("label")).toString();
        if (properties.contains(QStringLiteral("enabled")) && !properties.value(QStringLiteral("enabled")).toBool())
            text += QStringLiteral(" (disabled)");
        entries.append({id, text});
    }
    node.beginArray();
    while (!node.atEnd()) {
        QDBusVariant child;
        node >> child;
        readLayout(child.variant().value<QDBusArgument>(), entries, false);
    }
    node.endArray();
    node.endStructure();
}

// The title of a StatusNotifierItem tooltip (sa(iiay)ss).
QString tooltipTitle(const QDBusArgument &tooltip) {
    QString icon, title, description;
    tooltip.beginStructure();
    tooltip >> icon;
    tooltip.beginArray();
    while (!tooltip.atEnd()) {
        int width = 0, height = 0;
        QByteArray pixels;
        tooltip.beginStructure();
        tooltip >> width >> height >> pixels;
        tooltip.endStructure();
    }
    tooltip.endArray();
    tooltip >> title >> description;
    tooltip.endStructure();
    return title;
}

} // namespace

// The host's side of the real-tray test, run by that test as a child process on an X server with
// a private session bus. Run on its own, it is skipped.
class SystemAudioTrayChild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostWithTrayItem() {
        if (qEnvironmentVariable("QEV_TRAY_CHILD") != QLatin1String("1"))
            QSKIP("Runs only as the child of SystemAudioTrayTest");
        QTextStream out(stdout);
        AudioHost h;
        h.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
        h.host.open();
        h.host.open();
        QTRY_VERIFY(h.allVisible(true));
        QCOMPARE(h.call("enableBackgroundMode", map({{"enable", true}})), QString("true"));
        out << "ready" << Qt::endl;
        QVERIFY(QTest::qWaitFor([&] { return h.allVisible(false); }, 30000));
        out << "hidden" << Qt::endl;
    }
};

// The tray item as the desktop sees it: the host program on an X server (xcb) with a private
// session bus whose StatusNotifierWatcher stands for the desktop's tray.
class SystemAudioTrayTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void itemOverTheSessionBus() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) QSKIP("Xvfb is not installed");
        testsupport::PrivateSessionBus bus;
        if (bus.address.isEmpty()) QSKIP("dbus-daemon is not installed or did not start");

        // The X server picks a free display and says which.
        QProcess display;
        display.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1280x800x24")});
        QVERIFY2(display.waitForStarted(10000), qPrintable(display.errorString()));
        while (!display.canReadLine()) QVERIFY2(display.waitForReadyRead(10000), "Xvfb gave no display");
        const QString displayNumber = QString::fromUtf8(display.readLine()).trimmed();

        FakeStatusNotifierWatcher watcher;
        QDBusConnection desktop = bus.connect(QStringLiteral("tray-desktop"));
        QVERIFY(watcher.publish(desktop));

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QEV_TRAY_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), u':' + displayNumber);
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address);
        env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        // The child is killed at the end: what it leaves in its temporary folder goes with this one.
        QTemporaryDir childTemp;
        QVERIFY(childTemp.isValid());
        env.insert(QStringLiteral("TMPDIR"), childTemp.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("SystemAudioTrayChild")});
        QVERIFY2(child.waitForStarted(10000), qPrintable(child.errorString()));
        QByteArray said;
        const auto waitFor = [&](const QByteArray &word) {
            const QByteArray line = word + QByteArray("\n");
            return QTest::qWaitFor(
                       [&] {
                           said += child.readAllStandardOutput();
                           return said.contains(line) || child.state() == QProcess::NotRunning;
                       },
                       30000) &&
                   said.contains(line);
        };
        const auto stop = qScopeGuard([&] {
            child.kill();
            child.waitForFinished(5000);
            display.terminate();
            display.waitForFinished(5000);
        });
        QVERIFY2(waitFor("ready"), said.constData());
        QTRY_COMPARE_WITH_TIMEOUT(watcher.registered.size(), 1, 20000);

        // The item: on the bus name that registered it, at the path it gave (or the standard one).
        const QStringList parts = watcher.registered.first().split(u'|');
        const QString service = parts.at(1).startsWith(u'/') ? parts.at(0) : parts.at(1);
        const QString itemPath =
            parts.at(1).startsWith(u'/') ? parts.at(1) : QStringLiteral("/StatusNotifierItem");
        const auto property = [&](const QString &name) {
            QDBusMessage get = QDBusMessage::createMethodCall(service, itemPath,
                                                              QStringLiteral("org.freedesktop.DBus.Properties"),
                                                              QStringLiteral("Get"));
            get.setArguments({QStringLiteral("org.kde.StatusNotifierItem"), name});
            const QDBusMessage reply = desktop.call(get, QDBus::Block, 10000);
            return reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).value<QDBusVariant>().variant()
                                                              : QVariant();
        };
        QCOMPARE(tooltipTitle(property(QStringLiteral("ToolTip")).value<QDBusArgument>()),
                 QString("VYX - Đang ghi âm hệ thống"));
        const QString menuPath = property(QStringLiteral("Menu")).value<QDBusObjectPath>().path();
        QVERIFY(!menuPath.isEmpty());

        QDBusMessage layout = QDBusMessage::createMethodCall(service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                             QStringLiteral("GetLayout"));
        layout.setArguments({0, -1, QStringList()});
        const QDBusMessage reply = desktop.call(layout, QDBus::Block, 10000);
        QVERIFY2(reply.type() == QDBusMessage::ReplyMessage, qPrintable(reply.errorMessage()));
        QList<MenuEntry> entries;
        readLayout(reply.arguments().at(1).value<QDBusArgument>(), entries, true);
        QStringList texts;
        for (const MenuEntry &entry : entries) texts << entry.text;
        QCOMPARE(texts, (QStringList{"Đang ghi âm (disabled)", "-", "Ẩn cửa sổ", "-", "Dừng ghi âm", "-", "Thoát VYX"}));

        // Clicking "Ẩn cửa sổ" in the desktop's menu hides the windows.
        QDBusMessage click = QDBusMessage::createMethodCall(service, menuPath, QStringLiteral("com.canonical.dbusmenu"),
                                                            QStringLiteral("Event"));
        click.setArguments({entries.at(2).id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        const QDBusMessage clicked = desktop.call(click, QDBus::Block, 10000);
        QVERIFY2(clicked.type() == QDBusMessage::ReplyMessage, qPrintable(clicked.errorMessage()));
        QVERIFY2(waitFor("hidden"), said.constData());
    }
};

QEV_TEST_CLASS(SystemAudioHostTest)
QEV_TEST_CLASS(SystemAudioTrayChild)
QEV_TEST_CLASS(SystemAudioTrayTest)
#include "test_system_audio_host.moc"
