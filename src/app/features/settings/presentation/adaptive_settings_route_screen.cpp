#include "features/settings/presentation/adaptive_settings_route_screen.h"

#include "features/settings/presentation/desktop/desktop_settings_split_layout.h"
#include "features/settings/presentation/screens/settings_screen.h"

#include <QVBoxLayout>

namespace qev {

AdaptiveSettingsRouteScreen::AdaptiveSettingsRouteScreen(SettingsRouteForm form, RouteState state, QWidget *parent)
    : AdaptiveScreen(parent), m_form(std::move(form)), m_state(std::move(state)) {
    setObjectName(m_form.wrapperName);
}

QWidget *AdaptiveSettingsRouteScreen::buildForm(WidthClass widthClass) {
    ProviderContainer &container = *m_state.container();
    const bool desktop = widthClass == WidthClass::desktop;
    if (m_form.root) {
        if (desktop) return buildDesktopSettingsScreen(container);
        return new SettingsScreen(container);
    }
    // One screen for the wrapper's life: each new form takes it over from the one before (which
    // is deleted after), so what the user did there survives a resize, open sheets included.
    if (!m_screen) m_screen = m_form.screen(m_state);
    if (desktop && m_form.splitOnDesktop) return new DesktopSettingsSplitLayout(container, m_form.section, m_screen);
    auto *plain = new QWidget;
    plain->setObjectName(QStringLiteral("settingsPlainForm"));
    auto *layout = new QVBoxLayout(plain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_screen);
    return plain;
}

PageBuilder settingsRoutePage(SettingsRouteForm form) {
    return [form = std::move(form)](const RouteState &state) -> QWidget * {
        return new AdaptiveSettingsRouteScreen(form, state);
    };
}

} // namespace qev
