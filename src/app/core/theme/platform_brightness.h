#pragma once

#include "core/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusVariant;

namespace qev {

// Whether the desktop asks for a dark appearance, and when that changes. The theme settings page
// reads it when the user turns "Follow System Theme" on; tests give a fake.
class PlatformBrightness : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<bool> isDark() = 0;

Q_SIGNALS:
    // The desktop's preference changed.
    void darkChanged(bool isDark);
};

// The desktop portal's appearance setting on a D-Bus bus: "color-scheme" of
// "org.freedesktop.appearance", read through org.freedesktop.portal.Settings.Read (1 means prefer
// dark; 0, no preference, and 2, prefer light, mean light) and followed through its SettingChanged
// signal. Without a portal (no service, no such setting, an unreadable answer), the application
// palette's window colour decides: dark when its lightness is below the middle.
class PortalPlatformBrightness final : public PlatformBrightness {
    Q_OBJECT
public:
    explicit PortalPlatformBrightness(QDBusConnection bus, QObject *parent = nullptr);

    QCoro::Task<bool> isDark() override;
    // The portal's answer alone: none when no portal gave one.
    QCoro::Task<std::optional<bool>> readPortal();
    static bool paletteIsDark();

private Q_SLOTS:
    void onSettingChanged(const QString &settingNamespace, const QString &key, const QDBusVariant &value);

private:
    QDBusConnection m_bus;
};

// The instance's reader, over the session bus.
extern const Provider<PlatformBrightness> platformBrightnessProvider;

} // namespace qev
