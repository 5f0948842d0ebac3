/*
 * Changes the password through a form of three masked fields. Fields, eye actions and shown flags
 * live in three parallel lists, and one index ties them together for the eye handlers, the submit
 * step and the redrawing. Submitting checks the new password locally, sends the change, then
 * updates the remembered sign-in, and only after that returns to the page to report and close. The
 * remembered sign-in is handled before the page's lifetime is checked, so leaving early does not
 * skip it.
 */
#include "features/settings/presentation/screens/change_password_screen.h"

#include "common_widgets/sign_in_icons.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/account/account_storage.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/authentication/domain/models/sign_in_input.h"
#include "features/settings/data/datasources/login_account_remote_data_source.h"
#include "features/settings/domain/staff_roles.h"
#include "features/settings/presentation/providers/staff_providers.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/shared/settings_form_parts.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/staff_session.h"
#include "localization/texts/settings_texts.h"
#include "localization/texts/staff_texts.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace tx = texts::loginaccount;

ChangePasswordScreen::ChangePasswordScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("changePasswordScreen"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new SettingsTopBar(tx::kChangePassword, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    m_save = new SettingsBusyButton(texts::settings::kSave, texts::settings::kSaving);
    m_save->setObjectName(QStringLiteral("changePasswordSave"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        // Stops a second click from starting another change while one is running.
        if (!m_submitting) startDetached(submit(), QStringLiteral("Changing the password"));
    });
    m_bar->setTrailing(m_save);
    column->addWidget(m_bar);
    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(12, 12, 12, 12);
    auto *fields = new SettingsFieldCard(list);
    // The order matters: submit reads the fields by position, 0 for the current password, 1 for
    // the new one and 2 for its confirmation.
    const std::pair<const char *, LocalizedText> rows[] = {{"changePasswordCurrent", tx::kCurrentPassword},
                                                           {"changePasswordNew", tx::kNewPassword},
                                                           {"changePasswordConfirm", tx::kConfirmPassword}};
    for (const auto &[name, label] : rows) {
        QLineEdit *field = fields->addField(QLatin1String(name), label);
        field->setEchoMode(QLineEdit::Password);
        // Tells input methods not to capitalise, predict or display the text, which would alter or
        // reveal a password while it is typed.
        field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
        // Read before the field is appended, so it is this field's own position: 0, 1, then 2. The
        // handler captures it by value, as the loop variable is gone when the eye is pressed.
        const int index = int(m_fields.size());
        // Starts with an empty icon and no text; applyTheme and retranslate supply them from the
        // shown flag.
        QAction *eye = field->addAction(QIcon(), QLineEdit::TrailingPosition);
        eye->setObjectName(QLatin1String(name) + QStringLiteral("Eye"));
        connect(eye, &QAction::triggered, this, [this, index] { setShown(index, !m_shown[index]); });
        // The field draws the action as a small button; keyboard users reach it with Tab too.
        const QList<QToolButton *> buttons = field->findChildren<QToolButton *>();
        // The action was just added, so its button is taken to be the last one found; with no
        // button there is nothing to set.
        if (!buttons.isEmpty()) buttons.last()->setFocusPolicy(Qt::TabFocus);
        // All three lists grow together. An entry missing from one would make the eyes act on the
        // wrong field.
        m_fields.append(field);
        m_eyes.append(eye);
        m_shown.append(false);
    }
    listColumn->addWidget(fields);
    listColumn->addStretch(1);
    column->addWidget(settingsScrollingList(QStringLiteral("changePassword"), tx::kChangePassword, list, content), 1);

    auto *frame = new SettingsPageFrame(content, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

ChangePasswordScreen::~ChangePasswordScreen() = default;

// Icon and label both depend on the flag, so the two refresh methods run again after it changes.
void ChangePasswordScreen::setShown(int field, bool shown) {
    m_shown[field] = shown;
    m_fields[field]->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    retranslate();
    applyTheme();
}

QCoro::Task<void> ChangePasswordScreen::submit() {
    const QString current = m_fields[0]->text();
    const QString password = m_fields[1]->text();
    const QString confirmation = m_fields[2]->text();
    // Counts UTF-16 units, not visible characters: "abcde" is refused with 5, while three emoji of
    // two units each reach 6 and pass. Nothing is trimmed, so spaces count.
    if (password.size() < 6) {
        showSnackBar(this, localizedText(this, tx::kNewTooShort));
        Q_EMIT submitEnded();
        co_return;
    }
    // An exact, case-sensitive comparison. It comes after the length check, so a short password
    // that also differs from its confirmation gets the length message. The current password is not
    // checked here but sent along with the request.
    if (password != confirmation) {
        showSnackBar(this, localizedText(this, tx::kMismatch));
        Q_EMIT submitEnded();
        co_return;
    }
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!config) co_return;
    // The source, the storage and both texts are fetched through the page, so they are taken
    // before the first wait, after which the page may no longer exist.
    const auto source = ProviderContainer::of(this).read(loginAccountRemoteDataSourceProvider);
    const auto storage = ProviderContainer::of(this).read(accountStorageProvider);
    const QString changed = localizedText(this, tx::kChanged);
    const QString failed = localizedText(this, tx::kChangeFailed);
    const LifetimeGuard alive(this);
    // Set after the checks above, so their early returns leave the page ready for another try.
    m_submitting = true;
    m_save->setBusy(true);
    // Kept until the page is known to exist, since its text is built with the page's help.
    std::exception_ptr failure;
    try {
        co_await source->updatePassword(config->accountKey, current, password, confirmation);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The sign-in page must not offer the old password again: the remembered sign-in follows
        // when it is this user's (same user name and environment), whether the page is still
        // shown or not.
        // The session knows the user by mail; the sign-in may have used the user name, which the
        // back office's own record of the user gives.
        QStringList names{config->mail};
        // Has its own try block because the password is already changed by now: a failed lookup
        // merely leaves one name fewer to compare and must not be reported as a failed change.
        try {
            const QString signInName = userText(co_await source->getMe(config->accountKey), "user_name");
            if (!signInName.isEmpty()) names.append(signInName);
        } catch (...) {
            // Known by mail only.
        }
        // Captures copies, so it does not depend on the page. Name and environment must both
        // match, ignoring case; the same user name remembered for another environment keeps its
        // password.
        const auto isThisUser = [names, env = config->env](const QString &username) {
            const ParsedAccount parsed = parseAccountAndEnvironment(username);
            return names.contains(parsed.userName, Qt::CaseInsensitive) &&
                   parsed.environment.compare(env, Qt::CaseInsensitive) == 0;
        };
        co_await storage->replaceRememberedPassword(isThisUser, password);
    }
    // Everything below works on the page. If it was closed meanwhile, neither a message nor
    // submitEnded follows.
    if (!alive) co_return;
    m_submitting = false;
    m_save->setBusy(false);
    if (failure) {
        // The page stays open with the typed text, so the user can correct it and submit again.
        showSnackBar(this, failed + QStringLiteral(": ") + settingsFailureReason(this, failure));
    } else {
        showSnackBar(this, changed);
        if (Router *router = Router::of(this)) router->pop();
    }
    Q_EMIT submitEnded();
}

// Covers the eyes alone; the bar, the Save button and the fields were given their localized texts
// when they were built. The label names what a press will do, so a shown field offers to hide.
void ChangePasswordScreen::retranslate() {
    for (qsizetype i = 0; i < m_eyes.size(); ++i) {
        const QString label = localizedText(this, m_shown[i] ? tx::kHidePassword : tx::kShowPassword);
        m_eyes[i]->setText(label);
        m_eyes[i]->setToolTip(label);
    }
}

void ChangePasswordScreen::applyTheme() {
    const QColor color = AppThemeData(this).colors().textSecondary;
    // A crossed eye while the text is hidden, an open one while it shows.
    for (qsizetype i = 0; i < m_eyes.size(); ++i)
        m_eyes[i]->setIcon(signInIcon(m_shown[i] ? SignInIcon::eye : SignInIcon::eyeOff, color, 20));
}

} // namespace qev
