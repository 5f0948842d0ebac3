#include "features/authentication/presentation/screens/adaptive_login_screen.h"

#include "features/authentication/presentation/screens/login_screen.h"
#include "features/authentication/presentation/screens/login_screen_forms.h"

namespace qev {

AdaptiveLoginScreen::AdaptiveLoginScreen(ProviderContainer *container, std::optional<QString> mode, QWidget *parent)
    : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("adaptiveLoginScreen"));
    // The form built for the window's width class lays the page out.
    m_screen = new LoginScreen(container, std::move(mode), std::nullopt, this);
    m_screen->hide();
}

LoginScreen *AdaptiveLoginScreen::loginScreen() const { return m_screen; }

QWidget *AdaptiveLoginScreen::buildForm(WidthClass widthClass) {
    // The page moves into the new form before the old one is thrown away.
    switch (widthClass) {
    case WidthClass::desktop: return new DesktopLoginScreen(m_screen);
    case WidthClass::tablet: return new TabletLoginScreen(m_screen);
    case WidthClass::mobile: break;
    }
    return new MobileLoginScreen(m_screen);
}

} // namespace qev
