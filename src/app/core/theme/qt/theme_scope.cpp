#include "core/theme/qt/theme_scope.h"

#include "core/theme/app_theme_data.h"
#include "core/theme/qt/theme_application.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/theme_data.h"

#include <QWidget>

namespace {
const std::shared_ptr<const ThemeData> &themeWithoutTokens() {
    static const auto empty = std::make_shared<const ThemeData>();
    return empty;
}
} // namespace

ThemeScope::ThemeScope(QWidget *root) : QObject(root), m_root(root), m_data(themeWithoutTokens()) {
    setObjectName(QStringLiteral("qev_theme_scope"));
}

ThemeScope *ThemeScope::install(QWidget *root) {
    if (auto *existing = root->findChild<ThemeScope *>(QString(), Qt::FindDirectChildrenOnly)) return existing;
    prepareThemeApplication();
    auto *scope = new ThemeScope(root);
    scope->apply();
    return scope;
}

ThemeScope *ThemeScope::nearest(const QWidget *widget) {
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (auto *scope = w->findChild<ThemeScope *>(QString(), Qt::FindDirectChildrenOnly)) return scope;
    return nullptr;
}

std::shared_ptr<const ThemeData> ThemeScope::themeOf(const QWidget *widget) {
    if (const ThemeScope *scope = nearest(widget)) return scope->m_data;
    return themeWithoutTokens();
}

void ThemeScope::setThemeData(std::shared_ptr<const ThemeData> data) {
    if (!data) data = themeWithoutTokens();
    if (m_crossFade.count() > 0 && m_root->isVisible() && !m_root->size().isEmpty()) {
        if (m_fade) m_fade->deleteLater();
        m_fade = ThemeCrossFade::start(m_root, m_crossFade);
    }
    m_data = std::move(data);
    apply();
    Q_EMIT themeChanged();
}

void ThemeScope::apply() {
    const ThemeData &data = *m_data;
    // Child windows (dialogs, popups) take the palette and font of the tree too.
    m_root->setAttribute(Qt::WA_WindowPropagation);
    m_root->setPalette(buildThemePalette(data));
    m_root->setFont(AppThemeData::typoOf(data).bodyMedium.toFont(themeFontFamily(data)));
    // Qt keeps style rules it worked out for widgets not yet shown when a sheet replaces another,
    // so the old sheet is taken off first.
    const QString sheet = buildThemeStyleSheet(data);
    if (!m_root->styleSheet().isEmpty() && m_root->styleSheet() != sheet) m_root->setStyleSheet(QString());
    m_root->setStyleSheet(sheet);
}
