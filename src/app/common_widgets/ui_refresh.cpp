/*
 * Carries a language or theme change from its scope to the widgets. installRefreshScopes()
 * connects both scopes to a hub, which sends one of two private event types through the window;
 * Refreshable turns these into retranslate() or applyTheme(). Widgets find their hub through a
 * dynamic property on the root, and joinsInstance() uses it to detect a widget's arrival in an
 * instance.
 */
#include "common_widgets/ui_refresh.h"

#include "common_widgets/accessibility.h"
#include "core/theme/qt/theme_scope.h"
#include "core/utils/context_lookup.h"
#include "localization/localization_scope.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QVariant>

namespace qev {

namespace {
constexpr const char *kHubProperty = "qevUiRefreshHub";
}

namespace uirefresh {
// Registered at the first call and kept for the whole process: sender and receiver must compare
// the same number, and registering again would give another.
QEvent::Type retranslateEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}
QEvent::Type themeEventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool joinsInstance(const QWidget *widget, QPointer<QObject> &joined) {
    QObject *hub = UiRefreshHub::of(widget);
    // Without a hub `joined` stays as it was, so a widget polished too early is tried again at its
    // next Polish or Show. The same hub gives false, so showing a widget again does not refresh
    // it.
    if (!hub || hub == joined) return false;
    joined = hub;
    return true;
}

void runRefresh(const QWidget *widget, const std::function<void()> &refresh) {
    try {
        refresh();
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ %1 could not show its texts or theme: %2")
                                    .arg(QString::fromLatin1(widget->metaObject()->className()),
                                         QString::fromUtf8(e.what()));
    }
}
} // namespace uirefresh

UiRefreshHub::UiRefreshHub(QWidget *root) : QObject(root), m_root(root) {
    // Held as a QPointer, so the property reads as null once the hub is destroyed.
    root->setProperty(kHubProperty, QVariant::fromValue(QPointer<QObject>(this)));
}

UiRefreshHub *UiRefreshHub::of(const QObject *object) {
    return qobject_cast<UiRefreshHub *>(contextlookup::findInContext(object, kHubProperty));
}

void UiRefreshHub::broadcast(QEvent::Type type) {
    QWidget *window = m_root->window();
    // The window is listed by itself, since findChildren() returns only what is below it. The list
    // is complete before the first event goes out, so handlers can add or remove widgets during
    // the loop.
    QList<QPointer<QWidget>> targets{window};
    for (QWidget *w : window->findChildren<QWidget *>()) targets << w;
    // Guarded: a widget's handler may delete others (a form replaced on the spot).
    for (const QPointer<QWidget> &target : targets) {
        if (!target) continue;
        // sendEvent() delivers at once and does not take ownership, so a local event will do.
        QEvent event(type);
        QCoreApplication::sendEvent(target, &event);
    }
}

void UiRefreshHub::notifyLanguageChanged() {
    broadcast(uirefresh::retranslateEventType());
    Q_EMIT languageChanged();
}

void UiRefreshHub::notifyThemeChanged() {
    broadcast(uirefresh::themeEventType());
    // Widgets re-themed with sheets of their own have their parts polished again, with the
    // palettes those parts had before.
    if (ThemeScope *scope = ThemeScope::nearest(m_root); scope && ThemeScope::nearest(m_root->window()) == scope)
        scope->applyPalettes(m_root->window());
    Q_EMIT themeChanged();
}

UiRefreshHub *installRefreshScopes(QWidget *root) {
    installAccessibilityPolicies();
    // Owned by `root`. As the receiver of both connections below, it also ends them when it is
    // destroyed.
    auto *hub = new UiRefreshHub(root);
    QObject::connect(LocalizationScope::install(root), &LocalizationScope::localeChanged, hub,
                     &UiRefreshHub::notifyLanguageChanged);
    QObject::connect(ThemeScope::install(root), &ThemeScope::themeChanged, hub, &UiRefreshHub::notifyThemeChanged);
    return hub;
}

} // namespace qev
