/*
 * Collects the details of a new staff member and creates the user in the session's store. The
 * first show asks whether the signed-in user is the owner; until the answer is yes, the form is
 * disabled and Save is hidden. save() then takes the first complaint from problem(), or sends the
 * whole form as one request and leaves the page when it succeeds. The chosen roles live in
 * m_roles, which the checkboxes change and are set from.
 */
#include "features/settings/presentation/screens/staff_new_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/settings/data/datasources/staff_users_remote_data_source.h"
#include "features/settings/domain/staff_roles.h"
#include "features/settings/presentation/providers/staff_providers.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/shared/settings_form_parts.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/staff_session.h"
#include "features/settings/presentation/widgets/staff_bo_role_checkboxes.h"
#include "localization/texts/settings_texts.h"
#include "localization/texts/staff_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace tx = texts::staff;

// Builds the notice for non-owners and the form in the same column; showOwnerState() decides
// between them. It is called at the end for the time before the answer is there.
StaffNewScreen::StaffNewScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("staffNewScreen"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new SettingsTopBar(tx::kAddStaff, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    m_save = new SettingsBusyButton(texts::settings::kSave, texts::settings::kSaving);
    m_save->setObjectName(QStringLiteral("staffNewSave"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        // save() sets the busy state before it first suspends, so a second click cannot create the
        // same person twice.
        if (!m_saving) startDetached(save(), QStringLiteral("Creating staff"));
    });
    m_bar->setTrailing(m_save);
    column->addWidget(m_bar);

    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(12, 12, 12, 12);
    listColumn->setSpacing(16);
    m_ownerOnly = new QLabel(list);
    m_ownerOnly->setObjectName(QStringLiteral("staffNewOwnerOnly"));
    m_ownerOnly->setWordWrap(true);
    m_ownerOnly->setTextFormat(Qt::PlainText);
    m_ownerOnly->hide();
    listColumn->addWidget(m_ownerOnly);
    m_form = new QWidget(list);
    auto *formColumn = new QVBoxLayout(m_form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(16);
    auto *fields = new SettingsFieldCard(m_form);
    m_name = fields->addField(QStringLiteral("staffNewName"), tx::kFullName);
    m_phone = fields->addField(QStringLiteral("staffNewPhone"), tx::kPhone);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = fields->addField(QStringLiteral("staffNewEmail"), tx::kEmail);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_password = fields->addField(QStringLiteral("staffNewPassword"), tx::kPassword);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    formColumn->addWidget(fields);
    m_roleList = new StaffBoRoleCheckboxes([this](qint64 id, bool ticked) {
        // The boxes are set from m_roles after each change, so they show the list that save() will
        // send.
        setRoleTicked(m_roles, id, ticked);
        m_roleList->setSelectedRoleIds(m_roles);
    });
    formColumn->addWidget(m_roleList);
    listColumn->addWidget(m_form);
    listColumn->addStretch(1);
    column->addWidget(settingsScrollingList(QStringLiteral("staffNew"), tx::kAddStaff, list, content), 1);

    auto *frame = new SettingsPageFrame(content, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    m_roleList->setSelectedRoleIds(m_roles);
    showOwnerState();
}

StaffNewScreen::~StaffNewScreen() = default;

void StaffNewScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // Later shows do not ask again; the first answer holds for as long as the screen exists.
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { startDetached(askOwner(), QStringLiteral("Asking who signed in")); });
}

// Waits for the owner answer and applies it. If the screen is destroyed during the wait, nothing
// is touched and ownerKnown is not sent.
QCoro::Task<void> StaffNewScreen::askOwner() {
    const LifetimeGuard alive(this);
    const bool owner = co_await signedInUserIsOwner(this);
    if (!alive) co_return;
    m_owner = owner;
    showOwnerState();
    Q_EMIT ownerKnown();
}

// Save and the form need m_owner to be true, and the notice needs it to be false. A non-owner
// still sees the form, but greyed out.
void StaffNewScreen::showOwnerState() {
    m_save->setVisible(m_owner == true);
    m_form->setEnabled(m_owner == true);
    m_ownerOnly->setVisible(m_owner == false);
    m_ownerOnly->setText(localizedText(this, tx::kOnlyOwnerAdds));
}

// Gives the message for the first rule that fails, in the order below, or none when the form can
// be sent. With both name and phone missing, only the name is reported.
std::optional<QString> StaffNewScreen::problem() const {
    // The password is not trimmed, here or in save(), so spaces at its ends count: "abc12" has 5
    // characters and is refused as too short, while 6 pass on to the character check.
    const QString password = m_password->text();
    if (m_name->text().trimmed().isEmpty()) return localizedText(this, tx::kEnterFullName);
    if (!isValidStaffPhone(m_phone->text().trimmed())) return localizedText(this, tx::kInvalidPhone);
    if (password.size() < 6) return localizedText(this, tx::kPasswordTooShort);
    if (!usesAllowedPasswordCharacters(password)) return localizedText(this, tx::kPasswordCharacters);
    if (!isAcceptableEmail(m_email->text().trimmed())) return localizedText(this, tx::kInvalidEmail);
    if (m_roles.isEmpty()) return localizedText(this, tx::kSelectRole);
    return std::nullopt;
}

void StaffNewScreen::setSaving(bool saving) {
    m_saving = saving;
    m_save->setBusy(saving);
}

// Returns without a message or saveEnded when the session lacks an account or store or the user is
// not known to be the owner. Every other path ends in saveEnded as long as the screen exists.
QCoro::Task<void> StaffNewScreen::save() {
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!config || !config->accountId || !config->locationId || m_owner != true) co_return;
    if (const std::optional<QString> why = problem()) {
        showSnackBar(this, *why);
        Q_EMIT saveEnded();
        co_return;
    }
    // The trimmed phone number is sent twice, as the contact number and as the user_name.
    const QString phone = m_phone->text().trimmed();
    const QJsonObject body{
        {"locationId", *config->locationId},
        {"accountId", *config->accountId},
        {"user_type", "2"},
        {"user_full_name", m_name->text().trimmed()},
        {"contact_phone", phone},
        {"user_name", phone},
        {"user_password", m_password->text()},
        {"email", m_email->text().trimmed()},
        {"disp_status", "1"},
        {"roles", sortedRoleIds(m_roles)},
        {"address", ""},
        {"description", ""},
        {"idCard", ""},
    };
    const auto source = ProviderContainer::of(this).read(staffUsersRemoteDataSourceProvider);
    // Both messages are fetched before the request suspends and so stay in the language in force
    // when Save was pressed.
    const QString created = localizedText(this, tx::kCreated);
    const QString failed = localizedText(this, tx::kCreateFailed);
    const LifetimeGuard alive(this);
    setSaving(true);
    std::exception_ptr failure;
    try {
        co_await source->createUser(config->accountKey, body);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return;
    // Ends the busy state before the outcome is handled. After a failure the form keeps its
    // entries and Save can be pressed again.
    setSaving(false);
    if (failure) {
        showSnackBar(this, failed + QStringLiteral(": ") + settingsFailureReason(this, failure));
    } else {
        // The message is shown while this screen is still the current page, before pop() takes it
        // away.
        showSnackBar(this, created);
        if (Router *router = Router::of(this)) router->pop();
    }
    Q_EMIT saveEnded();
}

} // namespace qev
