/*
 * Runs DesktopNotificationService against a fake notification daemon on a private D-Bus bus, away
 * from the desktop's own. initTestCase() starts the bus, reads its address and registers the fake
 * under the standard name; each test then opens a connection of its own. Calls travel from the
 * service over the bus into the fake's list, and sendSignal() carries the daemon's signals the
 * other way. One fake serves all the tests: its calls are cleared before each, but its ids keep
 * rising.
 */
#include "core/push_notification/desktop_notification_service.h"
#include "run_task.h"
#include "test_registry.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace qev;

namespace {
// The desktop's notification service, played on a private bus.
class FakeNotificationDaemon : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    // Keeps only the arguments the tests look at; the icon, the hints and the timeout are dropped.
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString summary;
        QString body;
        QStringList actions;
    };
    QStringList capabilities{QStringLiteral("body"), QStringLiteral("actions")};
    QList<Call> calls;
    // The id for the next new notification, so the latest new one has nextId - 1.
    uint nextId = 100;

public Q_SLOTS:
    QStringList GetCapabilities() { return capabilities; }
    // The parameter types make up the D-Bus signature, so the unused ones have to stay.
    uint Notify(const QString &appName, uint replacesId, const QString &, const QString &summary, const QString &body,
                const QStringList &actions, const QVariantMap &, int) {
        calls.append({appName, replacesId, summary, body, actions});
        // A replacement keeps its id and uses up no new one.
        return replacesId != 0 ? replacesId : nextId++;
    }
};

const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
} // namespace

class DesktopNotificationsTest : public QObject {
    Q_OBJECT

    QProcess m_bus;
    QString m_address;
    FakeNotificationDaemon m_daemon;
    int m_connectionNumber = 0;

    // Numbers the names, as in "app-1" and "app-2", because connectToBus() returns the existing
    // connection when a name is already in use.
    QDBusConnection connect(const QString &role) {
        return QDBusConnection::connectToBus(m_address, QStringLiteral("%1-%2").arg(role).arg(++m_connectionNumber));
    }

    void sendSignal(const QString &name, const QVariantList &arguments) {
        // The fixed name gives back the connection opened in initTestCase(), so signals come from
        // the owner of the notification service.
        QDBusConnection daemon = QDBusConnection::connectToBus(m_address, QStringLiteral("daemon"));
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(arguments);
        QVERIFY(daemon.send(signal));
    }

private Q_SLOTS:
    void initTestCase() {
        const QString daemonProgram = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // A skip here skips every test in the class.
        if (daemonProgram.isEmpty()) QSKIP("dbus-daemon is not installed");
        // Without forking, the bus stays our child process and can be terminated at the end. It
        // prints its address as one line on standard output.
        m_bus.start(daemonProgram,
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        QVERIFY(m_bus.waitForStarted());
        while (!m_bus.canReadLine()) QVERIFY(m_bus.waitForReadyRead(5000));
        m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
        QDBusConnection daemon = QDBusConnection::connectToBus(m_address, QStringLiteral("daemon"));
        QVERIFY(daemon.isConnected());
        // The slots are exported under the interface named in Q_CLASSINFO, not under the class
        // name.
        QVERIFY(daemon.registerObject(kPath, &m_daemon, QDBusConnection::ExportAllSlots));
        QVERIFY(daemon.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }

    void cleanupTestCase() {
        // After a skip the bus was never started.
        if (m_bus.state() == QProcess::NotRunning) return;
        m_bus.terminate();
        m_bus.waitForFinished(5000);
    }

    void init() { m_daemon.calls.clear(); }

    void showsWithOpenActionAndReplacesBySameNumber() {
        DesktopNotificationService service(connect(QStringLiteral("app")));
        testsupport::runTask(service.initialize(LocalNotificationSettings{}, {}));
        testsupport::runTask(
            service.show(7, QStringLiteral("Order ready"), QStringLiteral("Table 3"), QStringLiteral("p1")));
        testsupport::runTask(service.show(8, QStringLiteral("Other"), QString(), QStringLiteral("p2")));
        testsupport::runTask(service.show(7, QStringLiteral("Order ready again"), QString(), QStringLiteral("p3")));

        QCOMPARE(m_daemon.calls.size(), 3);
        QCOMPARE(m_daemon.calls[0].appName, QStringLiteral("Qev"));
        QCOMPARE(m_daemon.calls[0].summary, QStringLiteral("Order ready"));
        QCOMPARE(m_daemon.calls[0].body, QStringLiteral("Table 3"));
        QCOMPARE(m_daemon.calls[0].actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
        // Number 7 is new and gets id 100, number 8 gets 101, and the second 7 asks to replace
        // 100. The literal ids hold only while nextId is still at its start, so this test must be
        // the first to show anything.
        QCOMPARE(m_daemon.calls[0].replacesId, 0u);
        QCOMPARE(m_daemon.calls[1].replacesId, 0u);
        QCOMPARE(m_daemon.calls[2].replacesId, 100u);
    }

    void bodyIsEscapedWhereTheDesktopReadsMarkup() {
        m_daemon.capabilities << QStringLiteral("body-markup");
        DesktopNotificationService service(connect(QStringLiteral("app")));
        testsupport::runTask(service.initialize(LocalNotificationSettings{}, {}));
        testsupport::runTask(
            service.show(1, QStringLiteral("t"), QStringLiteral("<img src=\"http://x/a.png\"> & more"), QString()));
        // Removed before the comparison: a failed QCOMPARE leaves the function at once and would
        // pass the capability on to later tests.
        m_daemon.capabilities.removeAll(QStringLiteral("body-markup"));
        // value(0) gives an empty Call when nothing arrived, so the comparison fails instead of
        // reading out of range.
        QCOMPARE(m_daemon.calls.value(0).body, QStringLiteral("&lt;img src=&quot;http://x/a.png&quot;&gt; &amp; more"));
    }

    void openingOurNotificationGivesItsPayload() {
        DesktopNotificationService service(connect(QStringLiteral("app")));
        QList<std::optional<QString>> taps;
        testsupport::runTask(service.initialize(LocalNotificationSettings{},
                                                [&taps](const std::optional<QString> &p) { taps.append(p); }));
        testsupport::runTask(service.show(3, QStringLiteral("t"), QString(), QStringLiteral("{id: 3}")));
        const uint id = m_daemon.nextId - 1;

        sendSignal(QStringLiteral("ActionInvoked"), {9999u, QStringLiteral("default")}); // not ours
        sendSignal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
        QTRY_COMPARE(taps.size(), 1);
        QCOMPARE(taps[0], std::optional<QString>(QStringLiteral("{id: 3}")));

        // Once closed, the id is forgotten, and the action that follows for it must give no tap.
        sendSignal(QStringLiteral("NotificationClosed"), {id, 2u});
        sendSignal(QStringLiteral("ActionInvoked"), {id, QStringLiteral("default")});
        sendSignal(QStringLiteral("ActionInvoked"), {9999u, QStringLiteral("default")});
        // Signals arrive in order: a tap sent after these shows they were all handled.
        testsupport::runTask(service.show(4, QStringLiteral("t"), QString(), QStringLiteral("{id: 4}")));
        sendSignal(QStringLiteral("ActionInvoked"), {m_daemon.nextId - 1, QStringLiteral("default")});
        // Had one of the ignored actions been passed on, the second tap would not be the payload
        // with id 4.
        QTRY_COMPARE(taps.size(), 2);
        QCOMPARE(taps[1], std::optional<QString>(QStringLiteral("{id: 4}")));
    }

    void initializeFailsWithoutABus() {
        // The address leads nowhere, so the service gets a connection that never opened, and
        // initialize() has to report that by throwing.
        DesktopNotificationService service(
            QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("nowhere")));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 testsupport::runTask(service.initialize(LocalNotificationSettings{}, {})));
    }
};

QEV_TEST_CLASS(DesktopNotificationsTest)
#include "test_desktop_notifications.moc"
