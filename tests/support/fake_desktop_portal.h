#pragma once

// The desktop portal's settings service on a private session bus, for the platform brightness
// reader: answers org.freedesktop.portal.Settings.Read for "org.freedesktop.appearance"
// "color-scheme" as portals do (the value in a variant inside a variant), refuses other settings
// or an unset scheme with the portal's NotFound error, and sends SettingChanged.

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QObject>
#include <QProcess>
#include <QStandardPaths>

#include <optional>

namespace qev::testsupport {

class FakeDesktopPortal : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    static constexpr const char *service = "org.freedesktop.portal.Desktop";
    static constexpr const char *path = "/org/freedesktop/portal/desktop";
    static constexpr const char *interface = "org.freedesktop.portal.Settings";

    std::optional<uint> colorScheme;
    int reads = 0;

    ~FakeDesktopPortal() override {
        if (!m_bus.isConnected()) return;
        m_bus.unregisterService(QLatin1String(service));
        m_bus.unregisterObject(QLatin1String(path));
    }

    // Registers the service on `bus` (a connection of its own).
    bool publish(QDBusConnection bus) {
        m_bus = bus;
        return bus.registerObject(QLatin1String(path), this, QDBusConnection::ExportAllSlots) &&
               bus.registerService(QLatin1String(service));
    }

    // The scheme changes, and the portal says so.
    bool change(uint scheme) {
        colorScheme = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(path), QLatin1String(interface),
                                                         QStringLiteral("SettingChanged"));
        signal.setArguments({QStringLiteral("org.freedesktop.appearance"), QStringLiteral("color-scheme"),
                             QVariant::fromValue(QDBusVariant(scheme))});
        return m_bus.send(signal);
    }

public Q_SLOTS:
    QDBusVariant Read(const QString &settingNamespace, const QString &key) {
        ++reads;
        if (settingNamespace != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme") ||
            !colorScheme) {
            sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                           QStringLiteral("Requested setting not found"));
            return {};
        }
        return QDBusVariant(QVariant::fromValue(QDBusVariant(*colorScheme)));
    }

private:
    QDBusConnection m_bus{QString()};
};

// A session bus of the test's own (dbus-daemon), stopped when it goes. `address` stays empty when
// dbus-daemon is not installed or did not start.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (program.isEmpty()) return;
        m_process.start(program,
                        {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_process.waitForStarted()) return;
        while (!m_process.canReadLine())
            if (!m_process.waitForReadyRead(5000)) return;
        address = QString::fromUtf8(m_process.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        if (m_process.state() == QProcess::NotRunning) return;
        m_process.terminate();
        m_process.waitForFinished(5000);
    }
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    QDBusConnection connect(const QString &name) const { return QDBusConnection::connectToBus(address, name); }

    QString address;

private:
    QProcess m_process;
};

} // namespace qev::testsupport
