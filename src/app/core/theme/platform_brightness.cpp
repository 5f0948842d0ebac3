/*
 * Finds out whether the desktop prefers a dark look by asking the settings portal over D-Bus, and
 * reports later changes through darkChanged. The first read and the change signal decode their
 * values with the same helper. When the portal gives no usable answer, isDark falls back to the
 * application's palette.
 */
#include "core/theme/platform_brightness.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include <QCoro/QCoroSignal>

namespace qev {

namespace {
const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// The portal wraps the value in one variant, older ones in two.
std::optional<bool> darkFromValue(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = qvariant_cast<QDBusVariant>(value).variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    // Only 1 counts as dark; other numbers give false, which is still an answer and so prevents
    // the palette fallback.
    return scheme == 1;
}
} // namespace

PortalPlatformBrightness::PortalPlatformBrightness(QDBusConnection bus, QObject *parent)
    : PlatformBrightness(parent), m_bus(std::move(bus)) {
    if (m_bus.isConnected())
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                      SLOT(onSettingChanged(QString, QString, QDBusVariant)));
}

bool PortalPlatformBrightness::paletteIsDark() {
    // Lightness runs from 0 to 255, so the window colour counts as dark in the lower half.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QCoro::Task<std::optional<bool>> PortalPlatformBrightness::readPortal() {
    if (!m_bus.isConnected()) co_return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call.setArguments({kNamespace, kKey});
    // The call gives up after 3000 ms, and the resulting error reply is turned into no answer
    // below.
    QDBusPendingCallWatcher watcher(m_bus.asyncCall(call, 3000));
    // Waits only while the reply is outstanding, since waiting for a signal that has already been
    // emitted would not end.
    if (!watcher.isFinished()) co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusMessage reply = watcher.reply();
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) co_return std::nullopt;
    co_return darkFromValue(reply.arguments().constFirst());
}

QCoro::Task<bool> PortalPlatformBrightness::isDark() {
    const std::optional<bool> portal = co_await readPortal();
    co_return portal.value_or(paletteIsDark());
}

void PortalPlatformBrightness::onSettingChanged(const QString &settingNamespace, const QString &key,
                                                const QDBusVariant &value) {
    // The portal sends this signal for other settings too.
    if (settingNamespace != kNamespace || key != kKey) return;
    if (const std::optional<bool> dark = darkFromValue(value.variant())) Q_EMIT darkChanged(*dark);
}

const Provider<PlatformBrightness> platformBrightnessProvider{
    "platformBrightnessProvider",
    [](Ref &) { return std::make_shared<PortalPlatformBrightness>(QDBusConnection::sessionBus()); }};

} // namespace qev
