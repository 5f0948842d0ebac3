#pragma once

#include "common_widgets/adaptive_screen.h"
#include "core/navigation/route.h"
#include "features/settings/presentation/shared/settings_entries.h"

#include <QString>

#include <functional>
#include <optional>

namespace qev {

// How one route under "/home/settings" shows its screen, as the route table gives it.
struct SettingsRouteForm {
    // The wrapper's name (its objectName), "AdaptiveStoreInfoScreen" for instance.
    QString wrapperName;
    // On desktop: the split layout with the sidebar, highlighting `section`; or the plain screen.
    // Tablet and mobile windows always show the plain screen.
    bool splitOnDesktop = false;
    std::optional<DesktopSettingsSection> section = std::nullopt;
    // Builds the route's screen, once per wrapper: the forms hand it on as the width changes.
    PageBuilder screen = {};
    // The settings root: the hub below desktop, the split layout with nothing highlighted and the
    // hint to choose a category on desktop; `screen` is not used.
    bool root = false;
};

// The one wrapper of every settings route (Adaptive<X>Screen): shows the form of the route's
// screen for the window's width class and switches at once when a resize crosses 1200 or 768.
class AdaptiveSettingsRouteScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    AdaptiveSettingsRouteScreen(SettingsRouteForm form, RouteState state, QWidget *parent = nullptr);

    const SettingsRouteForm &routeForm() const { return m_form; }

protected:
    QWidget *buildForm(WidthClass widthClass) override;

private:
    SettingsRouteForm m_form;
    RouteState m_state;
    QPointer<QWidget> m_screen;
};

// The route builder of a settings route.
PageBuilder settingsRoutePage(SettingsRouteForm form);

} // namespace qev
