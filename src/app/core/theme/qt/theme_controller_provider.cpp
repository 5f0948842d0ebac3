/*
 * Keeps one provider object per root widget, found from below through a dynamic property on that
 * root. Installing again reuses the provider and only swaps its controller, so connections to
 * controllerChanged outlive the swap.
 */
#include "core/theme/qt/theme_controller_provider.h"

#include "core/theme/theme_controller.h"
#include "core/utils/context_lookup.h"

#include <QVariant>

#include <QWidget>

namespace qev {

namespace {
const char *const providerProperty = "qevThemeControllerProvider";
} // namespace

ThemeControllerProvider::ThemeControllerProvider(QWidget *root) : QObject(root) {
    root->setProperty(providerProperty, QVariant::fromValue<QObject *>(this));
}

ThemeControllerProvider *ThemeControllerProvider::install(QWidget *root, ThemeController *controller) {
    auto *provider = root->findChild<ThemeControllerProvider *>(QString(), Qt::FindDirectChildrenOnly);
    if (!provider) provider = new ThemeControllerProvider(root);
    provider->setController(controller);
    return provider;
}

ThemeController *ThemeControllerProvider::of(const QWidget *widget) {
    if (!widget) return nullptr;
    auto *provider = qobject_cast<ThemeControllerProvider *>(contextlookup::findInContext(widget, providerProperty));
    return provider ? provider->controller() : nullptr;
}

void ThemeControllerProvider::setController(ThemeController *controller) {
    // Repeated installs of the same controller stay silent. The pointer clears itself when the
    // controller is destroyed, without a signal, so readers must expect null.
    if (m_controller == controller) return;
    m_controller = controller;
    Q_EMIT controllerChanged();
}

} // namespace qev
