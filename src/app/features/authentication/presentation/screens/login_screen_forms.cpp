/*
 * Wraps an existing LoginScreen in a margin-free layout; the three subclasses only pass their
 * device type to the shared constructor and set an object name.
 */
#include "features/authentication/presentation/screens/login_screen_forms.h"

#include "features/authentication/presentation/screens/login_screen.h"

#include <QVBoxLayout>

namespace qev {

LoginScreenForm::LoginScreenForm(LoginScreen *screen, AuthenticationDeviceType deviceType, QWidget *parent)
    : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Set before the page is shown, since a page created without a device type has no form laid
    // out until this call.
    screen->setDeviceType(deviceType);
    // Reparents the page to this form, which then deletes it unless it is moved elsewhere first.
    layout->addWidget(screen);
    // Qt hides a widget when its parent changes, so a page taken from another form needs showing
    // again.
    screen->show();
}

DesktopLoginScreen::DesktopLoginScreen(LoginScreen *screen, QWidget *parent)
    : LoginScreenForm(screen, AuthenticationDeviceType::desktop, parent) {
    setObjectName(QStringLiteral("desktopLoginScreen"));
}

TabletLoginScreen::TabletLoginScreen(LoginScreen *screen, QWidget *parent)
    : LoginScreenForm(screen, AuthenticationDeviceType::tablet, parent) {
    setObjectName(QStringLiteral("tabletLoginScreen"));
}

MobileLoginScreen::MobileLoginScreen(LoginScreen *screen, QWidget *parent)
    : LoginScreenForm(screen, AuthenticationDeviceType::mobile, parent) {
    setObjectName(QStringLiteral("mobileLoginScreen"));
}

} // namespace qev
