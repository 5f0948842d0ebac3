#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/authentication/domain/models/sign_in_input.h"
#include "features/authentication/presentation/authentication_viewport.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qev {

class AppLocalizations;
class CustomTitleBar;
class IconLineEdit;
class LanguageMenuButton;
class LoginLayout;
class LoginPageFrame;
class ProgressSpinner;
class ProviderContainer;
class Router;

// The sign-in page: account (user name with an optional ".test" or ".pro" suffix), password and
// the remember choice; signs the user in and hands over to the route guard. In the mode "add" it
// adds a further account and closes itself with the result true; remembered credentials are then
// neither loaded, saved nor cleared.
//
// The page holds its state (fields, busy, hide-password and remember flags) for its whole life;
// its form (frame width, paddings) follows the device type it is given.
class LoginScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    // Without a device type the page's form is laid out by the first setDeviceType() (a form
    // built for the window's width class), not built once for nothing before it.
    LoginScreen(ProviderContainer *container, std::optional<QString> mode,
                std::optional<AuthenticationDeviceType> deviceType, QWidget *parent = nullptr);
    ~LoginScreen() override;

    bool isAddMode() const { return m_mode == QLatin1String("add"); }
    AuthenticationDeviceType deviceType() const { return m_deviceType; }
    void setDeviceType(AuthenticationDeviceType deviceType);

    bool isBusy() const { return m_busy; }
    bool isPasswordHidden() const { return m_hidePassword; }
    bool remembers() const { return m_remember; }
    // True while the password field holds the remembered password, untouched.
    bool holdsRememberedPassword() const { return m_passwordRemembered; }

    // Validates the form, then signs in (ignored while a sign-in runs). Completes when the
    // attempt has ended, successfully or not.
    QCoro::Task<void> handleLogin();

    // What the red snack bar says for a failed sign-in, in the language of `l`: the form's own
    // sentence for a refused sign-in (the back office's words when it gave some), no connection
    // and no answer in time; the shop's words for the failure otherwise (failure_text.h).
    static QString failureMessage(const AppLocalizations &l, std::exception_ptr failure);

Q_SIGNALS:
    // The first frame's steps (language, remembered credentials) are done.
    void ready();
    // A sign-in attempt ended.
    void loginFinished(bool succeeded);

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> afterFirstFrame();
    static QCoro::Task<void> goToStoreSelection(Router *router, ProviderContainer *container);
    void buildCard();
    bool validate();
    // Shows the messages of the last check in the current language.
    void showFieldMessages();
    void showFieldError(QLineEdit *field, QLabel *label, const QString &message);
    void describeFields();
    void setBusy(bool busy);
    void setPasswordHidden(bool hidden);
    void setRemember(bool remember);
    void forgetRememberedPassword();
    void showForgotPasswordNotice();

    QPointer<ProviderContainer> m_container;
    std::optional<QString> m_mode;
    AuthenticationDeviceType m_deviceType;
    bool m_busy = false;
    bool m_hidePassword = true;
    bool m_remember = true;
    bool m_passwordRemembered = false;
    bool m_firstFrameDone = false;
    // Shown, and the steps of afterFirstFrame() wait for the page's first paint.
    bool m_preparationDue = false;
    AccountProblem m_accountProblem = AccountProblem::none;
    PasswordProblem m_passwordProblem = PasswordProblem::none;

    CustomTitleBar *m_windowControls;
    LoginPageFrame *m_frame;
    LoginLayout *m_layout = nullptr;
    QFrame *m_card;
    LanguageMenuButton *m_language;
    QLabel *m_title;
    QLabel *m_subtitle;
    QLabel *m_accountLabel;
    IconLineEdit *m_account;
    QLabel *m_accountError;
    QLabel *m_passwordLabel;
    QPushButton *m_forgotPassword;
    IconLineEdit *m_password;
    QToolButton *m_passwordToggle;
    QLabel *m_passwordError;
    QWidget *m_rememberRow;
    QCheckBox *m_rememberBox;
    QLabel *m_rememberLabel;
    QPushButton *m_submit;
    ProgressSpinner *m_spinner;
};

} // namespace qev
