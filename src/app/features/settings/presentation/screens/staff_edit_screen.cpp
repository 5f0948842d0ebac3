/*
 * Shows one user's record in a form and, where the rules allow, saves changes to it or deletes the
 * user. The first show starts load(), which fetches the user and the signed-in user's own record,
 * fills the fields and keeps both records. canEdit() and canDelete() are worked out from them and
 * the current session, and render() turns the answers into what is visible and writable. Each
 * request is followed by a LifetimeGuard check before the screen is touched again. A successful
 * save loads the record anew; a successful delete leaves the page.
 */
#include "features/settings/presentation/screens/staff_edit_screen.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/settings/data/datasources/login_account_remote_data_source.h"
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

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace tx = texts::staff;

// Builds every widget once, before any record is known; what shows and what can be typed in is
// left to render(). The form is handed to m_faces together with a retry that runs load() again.
StaffEditScreen::StaffEditScreen(QString userId, std::optional<QJsonObject> listRow, QWidget *parent)
    : Refreshable<QWidget>(parent), m_userId(std::move(userId)), m_listRow(std::move(listRow)) {
    setObjectName(QStringLiteral("staffEditScreen"));
    m_form = new QWidget;
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new SettingsTopBar(tx::kEditStaff, [this] { close(); });
    m_save = new SettingsBusyButton(texts::settings::kSave, texts::settings::kSaving);
    m_save->setObjectName(QStringLiteral("staffEditSave"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        // save() reaches m_saving = true without suspending, so a second click during the request
        // is dropped here and cannot send the update twice.
        if (!m_saving) startDetached(save(), QStringLiteral("Saving a staff member"));
    });
    m_bar->setTrailing(m_save);
    column->addWidget(m_bar);
    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(12, 12, 12, 12);
    listColumn->setSpacing(0);
    auto *fields = new SettingsFieldCard(list);
    m_name = fields->addField(QStringLiteral("staffEditName"), tx::kFullName);
    m_phone = fields->addField(QStringLiteral("staffEditPhone"), tx::kPhone);
    m_phone->setReadOnly(true);
    m_email = fields->addField(QStringLiteral("staffEditEmail"), tx::kEmail);
    listColumn->addWidget(fields);
    // The layout has no spacing of its own. The gaps are widgets so that render() can hide each
    // one along with the part below it, leaving no empty band on a read-only page.
    m_roleGap = new QWidget(list);
    m_roleGap->setFixedHeight(16);
    listColumn->addWidget(m_roleGap);
    m_roleList = new StaffBoRoleCheckboxes([this](qint64 id, bool ticked) {
        // m_roles is changed first and the boxes are then set from it, so what is ticked on screen
        // and what buildPayload() sends come from the same list.
        setRoleTicked(m_roles, id, ticked);
        m_roleList->setSelectedRoleIds(m_roles);
    });
    listColumn->addWidget(m_roleList);
    m_deleteGap = new QWidget(list);
    m_deleteGap->setFixedHeight(28);
    listColumn->addWidget(m_deleteGap);
    m_delete = new QPushButton(list);
    m_delete->setObjectName(QStringLiteral("staffEditDelete"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setMinimumHeight(48);
    // The spinner sits in a layout inside the button, centred where the label was; render() blanks
    // the label while the spinner shows.
    auto *inside = new QHBoxLayout(m_delete);
    inside->setContentsMargins(0, 0, 0, 0);
    m_deleteSpinner = new ProgressSpinner(22, m_delete);
    m_deleteSpinner->hide();
    inside->addWidget(m_deleteSpinner, 0, Qt::AlignCenter);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // m_deleting is still false while the confirm dialog is open, so this test alone does not
        // cover that time; confirmAndDelete() tests the flag again after the answer.
        if (!m_deleting) startDetached(confirmAndDelete(), QStringLiteral("Deleting a staff member"));
    });
    listColumn->addWidget(m_delete);
    listColumn->addStretch(1);
    column->addWidget(settingsScrollingList(QStringLiteral("staffEdit"), tx::kEditStaff, list, m_form), 1);
    m_faces = new SettingsLoadFaces(
        QStringLiteral("staffEdit"), tx::kLoadFailed,
        [this] { startDetached(load(), QStringLiteral("Loading a staff member")); }, m_form);

    auto *frame = new SettingsPageFrame(m_faces, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

StaffEditScreen::~StaffEditScreen() = default;

void StaffEditScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // A widget gets a show event each time it is shown again. Loading only on the first keeps text
    // already typed from being overwritten by load().
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { startDetached(load(), QStringLiteral("Loading a staff member")); });
}

void StaffEditScreen::retranslate() {
    // While loading or after a failure the form is not on view, and the next successful load()
    // renders it with the texts then in force.
    if (!m_loading && !m_error) render();
}

// Needs both records, so the answer is false until load() has succeeded and also when the own
// record could not be read.
bool StaffEditScreen::canEdit() const {
    if (!m_record || !m_me || !isOwnerRecord(*m_me) || isOwnerRecord(*m_record)) return false;
    // Nobody changes their own record here, the owner included.
    const QString me = ownUserId(*m_me);
    // The own id is compared with the id the page was opened with and with the one in the loaded
    // record: signed in as "7", opening "7" gives false. An own record without an id skips the
    // comparison, but the signed-in user is an owner by now and owner records were refused above.
    return me.isEmpty() || (me != m_userId && me != userText(*m_record, "user_id"));
}

// Compares the store ids as text: a record whose location_id reads "12" matches a session with
// locationId 12. A missing or null location_id, or a session without a store, counts as not a
// member.
bool StaffEditScreen::isMemberOfSessionStore(const std::optional<AccountConfig> &config) const {
    if (!m_record || !config || !config->locationId) return false;
    const QJsonValue location = m_record->value(QLatin1String("location_id"));
    if (location.isUndefined() || location.isNull()) return false;
    return userWireText(location) == QString::number(*config->locationId);
}

bool StaffEditScreen::canDelete() const { return canEdit() && isMemberOfSessionStore(currentAccountConfig(this)); }

// Fetches the user and the own record and replaces the form's content with them. Only a failure of
// the first is an error for the page; a failure of the second just leaves m_me empty.
QCoro::Task<void> StaffEditScreen::load() {
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!config) {
        m_loading = false;
        m_error = localizedText(this, tx::kNoSession);
        render();
        Q_EMIT loadEnded();
        co_return;
    }
    const LifetimeGuard alive(this);
    const auto users = ProviderContainer::of(this).read(staffUsersRemoteDataSourceProvider);
    const auto account = ProviderContainer::of(this).read(loginAccountRemoteDataSourceProvider);
    m_loading = true;
    m_error.reset();
    render();
    // Both requests go out together.
    QCoro::Task<QJsonObject> user = users->getUser(config->accountKey, m_userId, config->locationId);
    QCoro::Task<QJsonObject> me = account->getMe(config->accountKey);
    std::optional<QJsonObject> record;
    std::optional<QJsonObject> own;
    std::exception_ptr failure;
    try {
        record = co_await std::move(user);
    } catch (...) {
        // The exception is kept rather than handled here, because the second request must still be
        // awaited before the outcome is shown.
        failure = std::current_exception();
    }
    try {
        own = co_await std::move(me);
    } catch (...) {
        // Without the own record the page stays read-only.
    }
    // Both requests have suspended by now and the screen may be gone, so no member is touched
    // between the first wait and this check.
    if (!alive) co_return;
    m_loading = false;
    if (failure) {
        m_error = settingsFailureReason(this, failure);
    } else {
        // The roles are read before the record is moved into m_record. If the loaded record yields
        // none, those of the list row are used; with neither, m_roles ends up empty.
        QList<qint64> roles = parseStaffBoRoleIdsFromApi(record->value(QLatin1String("roles")));
        if (roles.isEmpty() && m_listRow) roles = parseStaffBoRoleIdsFromApi(m_listRow->value(QLatin1String("roles")));
        m_record = std::move(record);
        m_me = std::move(own);
        m_roles = roles;
        m_name->setText(userText(*m_record, "user_full_name"));
        m_phone->setText(userText(*m_record, "contact_phone"));
        m_email->setText(userText(*m_record, "email"));
    }
    render();
    Q_EMIT loadEnded();
}

// Expects a loaded record and a session with a locationId, both dereferenced unchecked; save()
// makes sure of them first. The roles go in last and so replace any "roles" entry already in the
// payload.
QJsonObject StaffEditScreen::buildPayload(const AccountConfig &config) const {
    QJsonObject payload = userUpdatePayload(*m_record, m_name->text(), m_phone->text(), m_email->text(),
                                            *config.locationId, config.accountId);
    payload.insert(QStringLiteral("roles"), sortedRoleIds(m_roles));
    return payload;
}

// Checks the form, sends the update and reloads. Without a session or the right to edit it returns
// with no message and no saveEnded; a refused field gives both.
QCoro::Task<void> StaffEditScreen::save() {
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!config || !m_record || !canEdit()) co_return;
    const auto refuse = [this](const LocalizedText &why) {
        showSnackBar(this, localizedText(this, why));
        Q_EMIT saveEnded();
    };
    if (m_name->text().trimmed().isEmpty()) co_return refuse(tx::kEnterFullName);
    if (!isAcceptableEmail(m_email->text().trimmed())) co_return refuse(tx::kInvalidEmail);
    // Roles may be empty for a user of another store. A session without a store also passes this
    // test, since nobody is its member, and is stopped by the next one.
    if (isMemberOfSessionStore(config) && m_roles.isEmpty()) co_return refuse(tx::kSelectRole);
    if (!config->locationId) co_return refuse(tx::kSaveFailed);

    // Payload and messages are made before the request suspends, so later typing or a language
    // change does not alter them.
    const QJsonObject payload = buildPayload(*config);
    const auto source = ProviderContainer::of(this).read(staffUsersRemoteDataSourceProvider);
    const QString saved = localizedText(this, tx::kSaved);
    const QString failed = localizedText(this, tx::kSaveFailed);
    const LifetimeGuard alive(this);
    m_saving = true;
    render();
    std::exception_ptr failure;
    try {
        co_await source->updateUser(config->accountKey, m_userId, payload, *config->locationId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return;
    m_saving = false;
    render();
    if (failure) {
        showSnackBar(this, failed + QStringLiteral(": ") + settingsFailureReason(this, failure));
        Q_EMIT saveEnded();
        co_return;
    }
    showSnackBar(this, saved);
    // The fields are filled again from the server's record, and saveEnded waits for that. The
    // reload suspends too, hence the second check of the guard.
    co_await load();
    if (alive) Q_EMIT saveEnded();
}

// Asks for confirmation, then deletes. Once the dialog has been answered and the screen still
// exists, deleteEnded follows on every path, a cancelled dialog included.
QCoro::Task<void> StaffEditScreen::confirmAndDelete() {
    if (!canDelete()) co_return;
    const LifetimeGuard alive(this);
    ConfirmDialogOptions options;
    options.title = localizedText(this, tx::kDeleteTitle);
    options.message = localizedText(this, tx::kDeleteMessage);
    options.cancelText = localizedText(this, tx::kCancel);
    options.confirmText = localizedText(this, tx::kDelete);
    options.destructive = true;
    const bool confirmed = co_await showConfirmDialog(this, options);
    if (!alive) co_return;
    // The session is read anew because it may have changed while the dialog was open.
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!confirmed || !config || !config->locationId || m_deleting) {
        Q_EMIT deleteEnded();
        co_return;
    }
    const auto source = ProviderContainer::of(this).read(staffUsersRemoteDataSourceProvider);
    const QString deleted = localizedText(this, tx::kDeleted);
    const QString failed = localizedText(this, tx::kDeleteFailed);
    m_deleting = true;
    render();
    std::exception_ptr failure;
    try {
        co_await source->deleteUser(config->accountKey, m_userId, *config->locationId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return;
    m_deleting = false;
    render();
    if (failure) {
        showSnackBar(this, failed + QStringLiteral(": ") + settingsFailureReason(this, failure));
    } else {
        showSnackBar(this, deleted);
        close();
    }
    Q_EMIT deleteEnded();
}

void StaffEditScreen::close() {
    if (Router *router = Router::of(this)) router->pop();
}

void StaffEditScreen::render() {
    // Stops here unless follow() reports that the form is to be shown, so the widgets below are
    // brought up to date only then.
    if (!m_faces->follow(m_loading, m_error)) return;
    const bool editable = canEdit();
    m_save->setVisible(editable);
    m_save->setBusy(m_saving);
    m_name->setReadOnly(!editable);
    m_email->setReadOnly(!editable);
    m_roleGap->setVisible(editable);
    m_roleList->setVisible(editable);
    m_roleList->setSelectedRoleIds(m_roles);
    const bool removable = canDelete();
    m_deleteGap->setVisible(removable);
    m_delete->setVisible(removable);
    m_deleteSpinner->setVisible(m_deleting);
    const QString label = localizedText(this, tx::kDelete);
    // The visible label gives way to the spinner, while the accessible name keeps the button
    // announced as delete.
    m_delete->setText(m_deleting ? QString() : label);
    m_delete->setAccessibleName(label);
    const AppColors colors = AppThemeData(this).colors();
    m_deleteSpinner->setColor(colors.error);
    m_delete->setStyleSheet(QStringLiteral("QPushButton#staffEditDelete { background: %1; color: %2; border: none; "
                                           "border-radius: 8px; font-weight: 600; }"
                                           "QPushButton#staffEditDelete:focus { border: 2px solid %3; }")
                                .arg(cssColor(colors.surface), cssColor(colors.error), cssColor(colors.primary)));
}

} // namespace qev
