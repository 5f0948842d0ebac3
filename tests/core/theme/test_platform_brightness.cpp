/*
 * Tests how the reader finds out whether the desktop is dark, with a fake portal and the reader
 * talking over a D-Bus session bus of their own. The bus is started once for the class, and each
 * test opens separate connections to it for the portal and the application. One test reads the
 * setting once for several portal states, the other keeps the reader alive and watches the signal
 * it emits on changes.
 */
#include "core/theme/platform_brightness.h"
#include "fake_desktop_portal.h"
#include "run_task.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace qev;
using namespace qev::testsupport;

// The desktop portal's colour scheme, read and followed over a private session bus.
class PlatformBrightnessTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateSessionBus> m_bus;
    int m_connections = 0;

    // The counter makes each connection name unique, for example portal-1 followed by app-2, so
    // neither the two sides nor successive table rows share a connection.
    QDBusConnection connection(const QString &role) {
        return m_bus->connect(QStringLiteral("%1-%2").arg(role).arg(++m_connections));
    }

private Q_SLOTS:
    void initTestCase() {
        m_bus = std::make_unique<PrivateSessionBus>();
        // A skip in initTestCase skips the whole class, so the tests below can rely on a running
        // bus.
        if (m_bus->address.isEmpty()) QSKIP("dbus-daemon is not installed or did not start: no private bus to test on");
    }
    void cleanupTestCase() { m_bus.reset(); }

    void readsTheScheme_data() {
        QTest::addColumn<bool>("portal");
        QTest::addColumn<int>("scheme"); // -1: the portal has no such setting
        QTest::addColumn<int>("answer"); // 1 dark, 0 light, -1 none
        QTest::newRow("prefer dark") << true << 1 << 1;
        QTest::newRow("no preference") << true << 0 << 0;
        QTest::newRow("prefer light") << true << 2 << 0;
        QTest::newRow("setting missing") << true << -1 << -1;
        QTest::newRow("no portal service") << false << 1 << -1;
    }
    void readsTheScheme() {
        QFETCH(bool, portal);
        QFETCH(int, scheme);
        QFETCH(int, answer);
        // Turns the table's answer into the reader's result: 1 gives true, 0 gives false and -1
        // gives nullopt.
        const std::optional<bool> dark = answer < 0 ? std::nullopt : std::optional<bool>(answer == 1);
        FakeDesktopPortal fake;
        // For -1 the fake's colour scheme is left unset, which stands for a portal without the
        // setting.
        if (scheme >= 0) fake.colorScheme = uint(scheme);
        if (portal) QVERIFY(fake.publish(connection(QStringLiteral("portal"))));
        PortalPlatformBrightness reader(connection(QStringLiteral("app")));
        QCOMPARE(runTask(reader.readPortal()), dark);
        // Without an answer the palette decides.
        QCOMPARE(runTask(reader.isDark()), dark.value_or(PortalPlatformBrightness::paletteIsDark()));
        // readPortal and isDark each ask the portal once, making 2 reads even when the setting is
        // missing; an unpublished portal sees 0.
        QCOMPARE(fake.reads, portal ? 2 : 0);
    }

    // A change of the scheme reaches the reader; other settings do not.
    void followsChanges() {
        FakeDesktopPortal fake;
        // Starting from 0 makes the later switch to 1 a real change.
        fake.colorScheme = 0u;
        QDBusConnection portalBus = connection(QStringLiteral("portal"));
        QVERIFY(fake.publish(portalBus));
        PortalPlatformBrightness reader(connection(QStringLiteral("app")));
        QSignalSpy changes(&reader, &PlatformBrightness::darkChanged);
        // The reader has subscribed once its first call went through the bus.
        QCOMPARE(runTask(reader.readPortal()), std::optional<bool>(false));

        QDBusMessage other = QDBusMessage::createSignal(QLatin1String(FakeDesktopPortal::path),
                                                        QLatin1String(FakeDesktopPortal::interface),
                                                        QStringLiteral("SettingChanged"));
        // The namespace is the one of the colour scheme and only the key differs, so the reader
        // has to look at the key as well.
        other.setArguments({QStringLiteral("org.freedesktop.appearance"), QStringLiteral("accent-color"),
                            QVariant::fromValue(QDBusVariant(1u))});
        QVERIFY(portalBus.send(other));
        QVERIFY(fake.change(1));
        // Signals arrive through the event loop, hence the waiting comparison. The second change
        // is sent only after the first was seen.
        QTRY_COMPARE(changes.size(), 1);
        QCOMPARE(changes.at(0).at(0).toBool(), true);
        QVERIFY(fake.change(0));
        QTRY_COMPARE(changes.size(), 2);
        QCOMPARE(changes.at(1).at(0).toBool(), false);
    }
};

QEV_TEST_CLASS(PlatformBrightnessTest)
#include "test_platform_brightness.moc"
