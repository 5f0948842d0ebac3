#include "core/theme/qt/theme_controller_provider.h"

#include "core/theme/theme_controller.h"

#include <QWidget>

ThemeControllerProvider::ThemeControllerProvider(QWidget *root) : QObject(root) {}

ThemeControllerProvider *ThemeControllerProvider::install(QWidget *root, ThemeController *controller) {
    auto *provider = root->findChild<ThemeControllerProvider *>(QString(), Qt::FindDirectChildrenOnly);
    if (!provider) provider = new ThemeControllerProvider(root);
    provider->setController(controller);
    return provider;
}

ThemeController *ThemeControllerProvider::of(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *p = w->findChild<ThemeControllerProvider *>(QString(), Qt::FindDirectChildrenOnly))
            return p->m_controller;
    return nullptr;
}

void ThemeControllerProvider::setController(ThemeController *controller) {
    if (m_controller == controller) return;
    m_controller = controller;
    Q_EMIT controllerChanged();
}
