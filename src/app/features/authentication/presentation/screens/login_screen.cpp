#include "features/authentication/presentation/screens/login_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/custom_title_bar.h"
#include "common_widgets/icon_line_edit.h"
#include "common_widgets/measured_label.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/sign_in_icons.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "core/theme/built_in_themes.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/console_line.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/next_emission.h"
#include "features/authentication/domain/models/sign_in_input.h"
#include "features/authentication/presentation/controllers/app_language.h"
#include "features/authentication/presentation/providers/auth_providers.h"
#include "features/authentication/presentation/widgets/language_menu_button.h"
#include "features/authentication/presentation/widgets/login_layout.h"
#include "features/authentication/presentation/widgets/login_page_frame.h"
#include "features/home/presentation/providers/home_config_providers.h"
#include "localization/app_localizations.h"
#include "localization/localization_notifier.h"
#include "localization/texts/sign_in_texts.h"

#include <QCheckBox>
#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace tx = texts::signin;

namespace {

// A label in a text style of the theme, with the font the theme's sheet will give it already set:
// its wrapped text is measured once, not again when the page's sheet arrives with its first show.
QLabel *textLabel(const char *style, QWidget *parent, QFont::Weight weight = QFont::Weight(0)) {
    auto *label = new MeasuredLabel(parent);
    const QString name = QString::fromLatin1(style);
    label->setProperty(ThemeProperty::textStyle.data(), name);
    QFont font = themedLabelFont(*ThemeScope::themeOf(parent), name, label->font());
    if (weight) font.setWeight(weight);
    label->setFont(font);
    return label;
}

void setErrorLook(QLineEdit *field, bool error) {
    if (field->property(ThemeProperty::error.data()).toBool() == error) return;
    field->setProperty(ThemeProperty::error.data(), error);
    field->style()->unpolish(field);
    field->style()->polish(field);
}

// Keys that change a line edit's text.
bool editsText(const QKeyEvent *key) {
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut)) return true;
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
    return !key->text().isEmpty() && key->text().at(0).isPrint();
}

// The localisations in force for `context`; Vietnamese while it is not yet in a tree that has
// them (a page is built before it joins its window).
const AppLocalizations &localizationsOf(const QObject *context) {
    const AppLocalizations *localizations = AppLocalizations::maybeOf(context);
    return localizations ? *localizations : lookupAppLocalizations(AppLocales::vietnamese());
}

} // namespace

LoginScreen::LoginScreen(ProviderContainer *container, std::optional<QString> mode,
                         std::optional<AuthenticationDeviceType> deviceType, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_mode(std::move(mode)),
      m_deviceType(deviceType.value_or(AuthenticationDeviceType::desktop)) {
    setObjectName(QStringLiteral("loginScreen"));
    // The page keeps its light look whatever the theme: its fields, texts and button are made
    // for it. Only the language menu follows the window's theme.
    // Its card moves between layouts and forms before it first shows: styled once, when shown.
    ThemeScope *look = ThemeScope::installHeld(this);
    look->setThemeData(lightThemeData());
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The window's own buttons, and a handle to move the window by, across the top in every form.
    m_windowControls = new CustomTitleBar(new QWidget, QColor(), this);
    m_windowControls->setObjectName(QStringLiteral("loginWindowControls"));
    m_windowControls->setFixedHeight(40);
    outer->addWidget(m_windowControls);
    m_frame = new LoginPageFrame(this);
    outer->addWidget(m_frame);
    buildCard();
    if (deviceType) setDeviceType(*deviceType);
    retranslate();
    // The look (icons drawn for the theme's colours, the button's sheet) comes when the page joins
    // its window, as for every Refreshable widget: drawn here as well, it was drawn twice.
}

LoginScreen::~LoginScreen() {
    // The card belongs to the layout it sits in; one never placed is the page's to release.
    if (!m_layout) delete m_card;
}

void LoginScreen::buildCard() {
    m_card = new QFrame;
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setProperty(ThemeProperty::card.data(), true);
    auto *column = new QVBoxLayout(m_card);
    column->setSpacing(0);

    auto *languageRow = new QHBoxLayout;
    languageRow->addStretch(1);
    m_language = new LanguageMenuButton(m_container, m_card);
    languageRow->addWidget(m_language);
    column->addLayout(languageRow);
    column->addSpacing(16);

    // Bold by its own sheet (applyTheme).
    m_title = textLabel("headlineSmall", m_card, QFont::Bold);
    m_title->setObjectName(QStringLiteral("loginTitle"));
    column->addWidget(m_title);
    column->addSpacing(6);
    m_subtitle = textLabel("caption", m_card);
    m_subtitle->setObjectName(QStringLiteral("loginSubtitle"));
    m_subtitle->setWordWrap(true);
    column->addWidget(m_subtitle);
    column->addSpacing(28);

    m_accountLabel = textLabel("label", m_card);
    column->addWidget(m_accountLabel);
    column->addSpacing(8);
    m_account = new IconLineEdit(m_card);
    m_account->setObjectName(QStringLiteral("loginAccountField"));
    m_account->setMinimumHeight(48);
    m_accountLabel->setBuddy(m_account);
    column->addWidget(m_account);
    m_accountError = textLabel("bodySmall", m_card);
    m_accountError->setObjectName(QStringLiteral("loginAccountError"));
    m_accountError->setWordWrap(true);
    m_accountError->setContentsMargins(2, 4, 0, 0);
    m_accountError->hide();
    column->addWidget(m_accountError);
    column->addSpacing(18);

    auto *passwordRow = new QHBoxLayout;
    passwordRow->setContentsMargins(0, 0, 0, 0);
    m_passwordLabel = textLabel("label", m_card);
    passwordRow->addWidget(m_passwordLabel);
    passwordRow->addStretch(1);
    m_forgotPassword = new QPushButton(m_card);
    m_forgotPassword->setObjectName(QStringLiteral("loginForgotPassword"));
    m_forgotPassword->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    m_forgotPassword->setProperty(ThemeProperty::size.data(), QStringLiteral("small"));
    m_forgotPassword->setCursor(Qt::PointingHandCursor);
    m_forgotPassword->setAutoDefault(false);
    passwordRow->addWidget(m_forgotPassword);
    column->addLayout(passwordRow);
    column->addSpacing(4);
    m_password = new IconLineEdit(m_card);
    m_password->setObjectName(QStringLiteral("loginPasswordField"));
    m_password->setMinimumHeight(48);
    m_password->setEchoMode(QLineEdit::Password);
    m_passwordToggle = new QToolButton;
    m_passwordToggle->setObjectName(QStringLiteral("loginPasswordToggle"));
    m_passwordToggle->setAutoRaise(true);
    m_passwordToggle->setIconSize(QSize(20, 20));
    m_passwordToggle->setCursor(Qt::ArrowCursor);
    m_passwordToggle->setFocusPolicy(Qt::TabFocus);
    m_password->setTrailingButton(m_passwordToggle);
    m_passwordLabel->setBuddy(m_password);
    m_password->installEventFilter(this);
    column->addWidget(m_password);
    m_passwordError = textLabel("bodySmall", m_card);
    m_passwordError->setObjectName(QStringLiteral("loginPasswordError"));
    m_passwordError->setWordWrap(true);
    m_passwordError->setContentsMargins(2, 4, 0, 0);
    m_passwordError->hide();
    column->addWidget(m_passwordError);
    column->addSpacing(14);

    m_rememberRow = new QWidget(m_card);
    m_rememberRow->setObjectName(QStringLiteral("loginRememberRow"));
    m_rememberRow->setCursor(Qt::PointingHandCursor);
    auto *rememberLayout = new QHBoxLayout(m_rememberRow);
    rememberLayout->setContentsMargins(0, 4, 0, 4);
    rememberLayout->setSpacing(8);
    m_rememberBox = new QCheckBox(m_rememberRow);
    m_rememberBox->setObjectName(QStringLiteral("loginRememberCheck"));
    m_rememberBox->setChecked(m_remember);
    rememberLayout->addWidget(m_rememberBox);
    m_rememberLabel = textLabel("body", m_rememberRow);
    m_rememberLabel->setWordWrap(true);
    // The row's text names the check box for screen readers.
    m_rememberLabel->setBuddy(m_rememberBox);
    rememberLayout->addWidget(m_rememberLabel, 1);
    m_rememberRow->installEventFilter(this);
    m_rememberLabel->installEventFilter(this);
    column->addWidget(m_rememberRow);
    m_rememberRow->setVisible(!isAddMode());
    column->addSpacing(isAddMode() ? 10 : 22);

    m_submit = new QPushButton(m_card);
    m_submit->setObjectName(QStringLiteral("loginSubmitButton"));
    m_submit->setProperty(ThemeProperty::variant.data(), QStringLiteral("primary"));
    m_submit->setProperty(ThemeProperty::size.data(), QStringLiteral("large"));
    m_submit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_submit->setCursor(Qt::PointingHandCursor);
    // The arrow follows the label.
    m_submit->setLayoutDirection(Qt::RightToLeft);
    m_submit->setIconSize(QSize(18, 18));
    auto *spinnerRow = new QHBoxLayout(m_submit);
    spinnerRow->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(20, m_submit);
    m_spinner->setObjectName(QStringLiteral("loginSubmitProgress"));
    spinnerRow->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_spinner->hide();
    column->addWidget(m_submit);

    connect(m_account, &QLineEdit::returnPressed, m_password, [this] { m_password->setFocus(Qt::TabFocusReason); });
    connect(m_password, &QLineEdit::returnPressed, this,
            [this] { startDetached(handleLogin(), QStringLiteral("Signing in")); });
    connect(m_submit, &QPushButton::clicked, this,
            [this] { startDetached(handleLogin(), QStringLiteral("Signing in")); });
    connect(m_passwordToggle, &QToolButton::clicked, this, [this] { setPasswordHidden(!m_hidePassword); });
    connect(m_password, &QLineEdit::textEdited, this, [this] {
        // An edit the key filter did not see (a paste from the context menu) also starts afresh.
        if (m_passwordRemembered) forgetRememberedPassword();
    });
    connect(m_rememberBox, &QCheckBox::toggled, this, [this](bool checked) { setRemember(checked); });
    connect(m_forgotPassword, &QPushButton::clicked, this, &LoginScreen::showForgotPasswordNotice);
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(m_forgotPassword), static_cast<QAbstractButton *>(m_passwordToggle),
          static_cast<QAbstractButton *>(m_submit)})
        pressOnEnter(button);
    setTabOrder(m_account, m_password);
    setTabOrder(m_password, m_passwordToggle);
    setTabOrder(m_passwordToggle, m_rememberBox);
    setTabOrder(m_rememberBox, m_submit);
}

void LoginScreen::setDeviceType(AuthenticationDeviceType deviceType) {
    if (m_layout && deviceType == m_deviceType) return;
    m_deviceType = deviceType;
    if (m_layout) m_layout->takeContent();
    LoginLayout *next = nullptr;
    switch (deviceType) {
    // Built in the frame it shows in: moved there afterwards, its widgets would be styled again.
    case AuthenticationDeviceType::desktop: next = new DesktopLoginLayout(m_card, m_frame); break;
    case AuthenticationDeviceType::tablet: next = new TabletLoginLayout(m_card, m_frame); break;
    case AuthenticationDeviceType::mobile: next = new MobileLoginLayout(m_card, m_frame); break;
    }
    const int padding = deviceType == AuthenticationDeviceType::mobile ? 22 : 32;
    m_card->layout()->setContentsMargins(padding, padding - 8, padding, padding);
    LoginLayout *previous = m_layout;
    m_layout = next;
    m_frame->setChild(next);
    if (previous) previous->deleteLater();
}

void LoginScreen::retranslate() {
    const AppLocalizations &l = localizationsOf(this);
    const bool add = isAddMode();
    m_title->setText(l.text(add ? tx::kTitleAdd : tx::kTitle));
    m_subtitle->setText(l.text(add ? tx::kSubtitleAdd : tx::kSubtitle));
    m_accountLabel->setText(l.text(tx::kAccountLabel));
    m_account->setPlaceholderText(l.text(tx::kAccountHint));
    m_passwordLabel->setText(l.text(tx::kPasswordLabel));
    m_password->setPlaceholderText(l.text(tx::kPasswordHint));
    m_forgotPassword->setText(l.text(tx::kForgotPassword));
    m_rememberLabel->setText(l.text(tx::kRemember));
    m_passwordToggle->setToolTip(l.text(m_hidePassword ? tx::kShowPassword : tx::kHidePassword));
    m_passwordToggle->setAccessibleName(m_passwordToggle->toolTip());
    describeFields();
    if (!m_busy) m_submit->setText(l.text(add ? tx::kButtonAdd : tx::kButton));
    // Messages already under the fields are said again in the new language.
    showFieldMessages();
}

void LoginScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_windowControls->setBackground(colors.scaffoldBackground);
    m_account->setLeadingIcon(signInIcon(SignInIcon::person, colors.textSecondary, 20), 20);
    m_password->setLeadingIcon(signInIcon(SignInIcon::lock, colors.textSecondary, 20), 20);
    m_passwordToggle->setIcon(
        signInIcon(m_hidePassword ? SignInIcon::eye : SignInIcon::eyeOff, colors.textSecondary, 20));
    m_submit->setIcon(m_busy ? QIcon() : signInIcon(SignInIcon::arrowForward, colors.onPrimary, 18));
    m_spinner->setColor(colors.onPrimary);
    // 52 high: the style's sizes would otherwise set the large button's own height. While busy the
    // button is disabled but keeps its fill, so the white spinner on it shows.
    m_submit->setStyleSheet(
        QStringLiteral("QPushButton { min-height: 50px; max-height: 50px; padding-top: 0px; padding-bottom: 0px; }"
                       "QPushButton[busy=\"true\"]:disabled { background-color: %1; border-color: %1; }")
            .arg(cssColor(colors.primary)));
    const QString errorColor = QStringLiteral("color: %1;").arg(cssColor(colors.error));
    m_accountError->setStyleSheet(errorColor);
    m_passwordError->setStyleSheet(errorColor);
    m_forgotPassword->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(colors.primary)));
    // A label's own style sheet leaves it the application's palette, so it names its colour too.
    m_title->setStyleSheet(QStringLiteral("font-weight: 700; color: %1;").arg(cssColor(colors.textPrimary)));
}

void LoginScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (m_firstFrameDone) return;
    m_firstFrameDone = true;
    // Typing starts in the account field, also when the page opens to add an account.
    m_account->setFocus(Qt::OtherFocusReason);
    m_preparationDue = true;
}

bool LoginScreen::event(QEvent *event) {
    // The steps after the first frame (the stored language, the remembered credentials, which
    // may ask the system's credential store) wait for the page's first paint, queued so the
    // frame is finished first. A turn of the event loop after Show is not enough: the window is
    // painted later than that, and the frame would wait for them.
    if (event->type() == QEvent::Paint && m_preparationDue) {
        m_preparationDue = false;
        QTimer::singleShot(0, this,
                           [this] { startDetached(afterFirstFrame(), QStringLiteral("Preparing the sign-in")); });
    }
    return Refreshable<QWidget>::event(event);
}

QCoro::Task<void> LoginScreen::afterFirstFrame() {
    const LifetimeGuard alive(this);
    if (!m_container) co_return;
    const auto notifier = m_container->read(localizationNotifierProvider);
    const bool add = isAddMode();
    const auto storage = add ? nullptr : m_container->read(accountStorageProvider);

    // The page opens in Vietnamese every time; wait for the stored choice first, so it cannot
    // override the switch afterwards.
    while (notifier->state().isLoading()) {
        co_await nextEmission(notifier.get(), &NotifierBase::stateChanged);
        if (!alive) co_return;
    }
    const AppLocale current = notifier->state().hasData() ? notifier->state().value() : AppLocales::vietnamese();
    if (current.languageCode() != QLatin1String("vi"))
        startDetached(changeAppLanguage(notifier, AppLocales::vietnamese()), QStringLiteral("Changing the language"));

    if (!add) {
        std::optional<RememberedLoginCredentials> remembered;
        try {
            remembered = co_await storage->getRememberedLoginCredentials();
        } catch (...) {
            remembered.reset();
        }
        if (!alive) co_return;
        if (remembered) {
            m_account->setText(remembered->username);
            m_password->setText(remembered->password);
            m_passwordRemembered = true;
            setPasswordHidden(true);
            m_passwordToggle->setEnabled(false);
            setRemember(true);
        }
    }
    Q_EMIT ready();
}

bool LoginScreen::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_password && event->type() == QEvent::KeyPress && m_passwordRemembered) {
        // A remembered password is never shown; editing it starts a new one, which may be shown.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (editsText(key)) {
            forgetRememberedPassword();
            if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete) return true;
        }
    }
    if ((watched == m_rememberRow || watched == m_rememberLabel) && event->type() == QEvent::MouseButtonRelease) {
        setRemember(!m_remember);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void LoginScreen::forgetRememberedPassword() {
    m_passwordRemembered = false;
    m_password->clear();
    m_passwordToggle->setEnabled(true);
}

void LoginScreen::setPasswordHidden(bool hidden) {
    if (!hidden && m_passwordRemembered) return;
    m_hidePassword = hidden;
    m_password->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    retranslate();
    applyTheme();
}

void LoginScreen::setRemember(bool remember) {
    m_remember = remember;
    if (m_rememberBox->isChecked() != remember) m_rememberBox->setChecked(remember);
}

void LoginScreen::showForgotPasswordNotice() {
    SnackBarOptions options;
    options.text = localizationsOf(this).text(tx::kForgotPasswordNotice);
    options.duration = std::chrono::seconds(4);
    showSnackBar(this, options);
}

void LoginScreen::showFieldError(QLineEdit *field, QLabel *label, const QString &message) {
    label->setText(message);
    label->setVisible(!message.isEmpty());
    setErrorLook(field, !message.isEmpty());
    describeFields();
}

void LoginScreen::describeFields() {
    // A field's message is what a screen reader says after its name; without one, the password
    // field tells its rule rather than reading out its placeholder bullets.
    const auto messageOf = [](const QLabel *error) { return error->isHidden() ? QString() : error->text(); };
    m_account->setAccessibleDescription(messageOf(m_accountError));
    const QString passwordMessage = messageOf(m_passwordError);
    m_password->setAccessibleDescription(passwordMessage.isEmpty() ? localizationsOf(this).text(tx::kPasswordTooShort)
                                                                   : passwordMessage);
}

bool LoginScreen::validate() {
    m_accountProblem = checkAccount(m_account->text());
    m_passwordProblem = checkPassword(m_password->text());
    showFieldMessages();
    return m_accountProblem == AccountProblem::none && m_passwordProblem == PasswordProblem::none;
}

void LoginScreen::showFieldMessages() {
    const AppLocalizations &l = localizationsOf(this);
    QString accountMessage;
    switch (m_accountProblem) {
    case AccountProblem::required: accountMessage = l.text(tx::kFieldRequired); break;
    case AccountProblem::invalid: accountMessage = l.text(tx::kAccountInvalid); break;
    case AccountProblem::tooShort: accountMessage = l.text(tx::kAccountTooShort); break;
    case AccountProblem::none: break;
    }
    QString passwordMessage;
    switch (m_passwordProblem) {
    case PasswordProblem::required: passwordMessage = l.text(tx::kFieldRequired); break;
    case PasswordProblem::tooShort: passwordMessage = l.text(tx::kPasswordTooShort); break;
    case PasswordProblem::none: break;
    }
    showFieldError(m_account, m_accountError, accountMessage);
    showFieldError(m_password, m_passwordError, passwordMessage);
}

void LoginScreen::setBusy(bool busy) {
    m_busy = busy;
    m_submit->setProperty("busy", busy);
    m_submit->style()->unpolish(m_submit);
    m_submit->style()->polish(m_submit);
    m_submit->setEnabled(!busy);
    m_spinner->setVisible(busy);
    if (busy) m_submit->setText(QString());
    retranslate();
    applyTheme();
}

QString LoginScreen::failureMessage(const AppLocalizations &l, std::exception_ptr failure) {
    switch (classifySignInFailure(failure)) {
    case SignInFailureKind::unauthorized: {
        // A refusal in the back office's own words (a wrong password) is shown as it is; one that
        // says no more than "unauthorized" gets the form's sentence.
        const std::optional<QString> words = backOfficeWords(failure);
        if (words && !words->contains(QLatin1String("Unauthorized"), Qt::CaseInsensitive)) return *words;
        return l.text(tx::kUnauthorized);
    }
    case SignInFailureKind::network: return l.text(tx::kNetworkFailure);
    // The shop's sentence for no answer in time, in the page's language.
    case SignInFailureKind::timeout: return failureReason(failure, l.isVietnamese());
    case SignInFailureKind::staffWithoutStore: return l.text(tx::kStaffWithoutStore);
    case SignInFailureKind::other: break;
    }
    // What failed first, then the back office's words or what went wrong.
    return failureSentence(l.text(tx::kSignInFailed), failure, l.isVietnamese());
}

QCoro::Task<void> LoginScreen::goToStoreSelection(Router *router, ProviderContainer *container) {
    // This page is replaced as soon as the router sees the new account, so the way on belongs to
    // the window: it goes on while the window's router (and with it the container) is there.
    const LifetimeGuard window(router);
    try {
        co_await container->future(activeAccountProvider);
    } catch (...) {
        // The guard decides with whatever the entry holds.
    }
    if (!window) co_return;
    // The route guard sends a staff user on to the sale screen and leaves an owner here.
    router->go(AppPaths::initialization);
}

QCoro::Task<void> LoginScreen::handleLogin() {
    // Enter in the password field while a sign-in runs does nothing: the button is disabled then.
    if (m_busy || !m_container) co_return;
    if (!validate()) co_return;
    setBusy(true);

    const LifetimeGuard alive(this);
    const bool add = isAddMode();
    const bool remember = m_remember;
    const QString accountText = m_account->text();
    const QString password = m_password->text();
    const ParsedAccount parsed = parseAccountAndEnvironment(accountText);
    const QString accountInput = QStringLiteral("app.") + parsed.environment;
    std::optional<LoginResult> result;
    std::exception_ptr failure;
    try {
        const auto auth = m_container->read(authServiceProvider);
        const auto storage = m_container->read(accountStorageProvider);
        result = co_await auth->login(accountInput, password, parsed.userName);
        if (!alive) co_return;
        // Adding an account leaves the remembered sign-in of the device as it is.
        if (!add) {
            if (remember) co_await storage->saveRememberedLoginCredentials(accountText.trimmed(), password);
            else co_await storage->clearRememberedLoginCredentials();
        }
    } catch (...) {
        failure = std::current_exception();
        consoleLine(QStringLiteral("Error details: ") + replyExcerpt(failureText(failure)));
    }
    if (!alive) co_return;

    const AppLocalizations &l = localizationsOf(this);
    if (failure) {
        showSnackBar(window(), failureMessage(l, failure), SnackBarKind::failure);
    } else {
        showSnackBar(window(),
                     l.text(add ? tx::kSuccessAdd : tx::kSuccess) + (add ? QStringLiteral(": ") : QStringLiteral(" ")) +
                         result->account.name,
                     SnackBarKind::success);
        Router *router = Router::of(this);
        // The page that asked for a further account gets its answer before the router moves on.
        if (add && router && router->canPop()) router->pop(true);
        // The session manager first: the account entries follow it, and the router they move
        // builds the next page on the new session, so the store list that page reads is loaded
        // once rather than again when the manager is dropped under it.
        m_container->invalidate(sessionManagerProvider);
        m_container->invalidate(activeAccountProvider);
        m_container->invalidate(allAccountsProvider);
        m_container->invalidate(homeConfigProvider);
        if (!add && router)
            startDetached(goToStoreSelection(router, m_container), QStringLiteral("Going to the store selection"));
    }
    setBusy(false);
    if (failure) {
        m_password->setFocus(Qt::OtherFocusReason);
        m_password->selectAll();
    }
    Q_EMIT loginFinished(!failure);
}

} // namespace qev
