#pragma once

#include "features/authentication/presentation/authentication_viewport.h"

#include <QWidget>

namespace qev {

class LoginScreen;

// The three forms of the sign-in page. Each shows the page with its own device type; the forms
// differ only in frame widths and paddings.
class LoginScreenForm : public QWidget {
    Q_OBJECT
protected:
    LoginScreenForm(LoginScreen *screen, AuthenticationDeviceType deviceType, QWidget *parent);
};

class DesktopLoginScreen : public LoginScreenForm {
    Q_OBJECT
public:
    explicit DesktopLoginScreen(LoginScreen *screen, QWidget *parent = nullptr);
};

class TabletLoginScreen : public LoginScreenForm {
    Q_OBJECT
public:
    explicit TabletLoginScreen(LoginScreen *screen, QWidget *parent = nullptr);
};

class MobileLoginScreen : public LoginScreenForm {
    Q_OBJECT
public:
    explicit MobileLoginScreen(LoginScreen *screen, QWidget *parent = nullptr);
};

} // namespace qev
