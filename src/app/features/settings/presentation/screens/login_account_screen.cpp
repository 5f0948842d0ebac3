#include "features/settings/presentation/screens/login_account_screen.h"

#include "common_widgets/snack_bar.h"
#include "core/exceptions/state_error.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/settings/data/datasources/login_account_remote_data_source.h"
#include "features/settings/domain/staff_roles.h"
#include "features/settings/presentation/providers/staff_providers.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/shared/settings_form_parts.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/staff_session.h"
#include "localization/texts/settings_texts.h"
#include "localization/texts/staff_texts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace tx = texts::loginaccount;

LoginAccountScreen::LoginAccountScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("loginAccountScreen"));
    m_form = new QWidget;
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new SettingsTopBar(tx::kTitle, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    m_save = new SettingsBusyButton(texts::settings::kSave, texts::settings::kSaving);
    m_save->setObjectName(QStringLiteral("loginAccountSave"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_saving) startDetached(save(), QStringLiteral("Saving the account"));
    });
    m_bar->setTrailing(m_save);
    column->addWidget(m_bar);
    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(12, 12, 12, 12);
    listColumn->setSpacing(16);
    auto *fields = new SettingsFieldCard(list);
    m_name = fields->addField(QStringLiteral("loginAccountName"), texts::staff::kFullName);
    m_phone = fields->addField(QStringLiteral("loginAccountPhone"), texts::staff::kPhone);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = fields->addField(QStringLiteral("loginAccountEmail"), texts::staff::kEmail);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    listColumn->addWidget(fields);
    m_changePassword = new QPushButton(list);
    m_changePassword->setObjectName(QStringLiteral("loginAccountChangePassword"));
    m_changePassword->setProperty(ThemeProperty::variant.data(), QStringLiteral("outline"));
    m_changePassword->setCursor(Qt::PointingHandCursor);
    m_changePassword->setMinimumHeight(44);
    connect(m_changePassword, &QPushButton::clicked, this, [this] {
        // Coming back does not load again.
        pushWithoutWaiting(this, staffroutes::changePassword);
    });
    listColumn->addWidget(m_changePassword);
    listColumn->addStretch(1);
    column->addWidget(settingsScrollingList(QStringLiteral("loginAccount"), tx::kTitle, list, m_form), 1);
    m_faces = new SettingsLoadFaces(
        QStringLiteral("loginAccount"), tx::kLoadFailed,
        [this] { startDetached(load(), QStringLiteral("Loading the account")); }, m_form);

    auto *frame = new SettingsPageFrame(m_faces, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    m_changePassword->setText(localizedText(this, tx::kChangePassword));
}

LoginAccountScreen::~LoginAccountScreen() = default;

void LoginAccountScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    m_changePassword->setText(localizedText(this, tx::kChangePassword));
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { startDetached(load(), QStringLiteral("Loading the account")); });
}

QCoro::Task<void> LoginAccountScreen::load() {
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!config) {
        m_loading = false;
        m_error = localizedText(this, texts::staff::kNoSession);
        render();
        Q_EMIT loadEnded();
        co_return;
    }
    const LifetimeGuard alive(this);
    const auto source = ProviderContainer::of(this).read(loginAccountRemoteDataSourceProvider);
    m_loading = true;
    m_error.reset();
    render();
    QString userId;
    std::optional<QJsonObject> record;
    std::exception_ptr failure;
    try {
        const QJsonObject me = co_await source->getMe(config->accountKey);
        // An empty "user_id" does not fall back to "id".
        const QJsonValue idValue = me.value(QLatin1String("user_id"));
        userId = idValue.isUndefined() || idValue.isNull() ? ownUserId(me) : userWireText(idValue);
        if (userId.isEmpty()) throw StateError(QStringLiteral("missing_user_id"));
        record = co_await source->getUser(config->accountKey, userId, config->locationId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return;
    m_loading = false;
    if (failure) {
        m_error = settingsFailureReason(this, failure);
    } else {
        m_userId = userId;
        m_record = std::move(record);
        m_name->setText(userText(*m_record, "user_full_name"));
        m_phone->setText(userText(*m_record, "contact_phone"));
        m_email->setText(userText(*m_record, "email"));
    }
    render();
    Q_EMIT loadEnded();
}

QJsonObject LoginAccountScreen::buildPayload(const AccountConfig &config) const {
    QJsonObject payload = userUpdatePayload(*m_record, m_name->text(), m_phone->text(), m_email->text(),
                                            *config.locationId, config.accountId);
    if (m_record->contains(QLatin1String("roles")))
        payload.insert(QStringLiteral("roles"), ownRoleIdsFromRaw(m_record->value(QLatin1String("roles"))));
    return payload;
}

QCoro::Task<void> LoginAccountScreen::save() {
    const auto refuse = [this](const QString &why) {
        showSnackBar(this, why);
        Q_EMIT saveEnded();
    };
    if (m_name->text().trimmed().isEmpty()) co_return refuse(localizedText(this, tx::kEnterFullName));
    if (!isValidStaffPhone(m_phone->text().trimmed()))
        co_return refuse(localizedText(this, texts::staff::kInvalidPhone));
    if (!isAcceptableEmail(m_email->text().trimmed()))
        co_return refuse(localizedText(this, texts::staff::kInvalidEmail));
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!config || m_userId.isEmpty() || !m_record || !config->locationId)
        co_return refuse(localizedText(this, texts::staff::kSaveFailed));

    const QJsonObject payload = buildPayload(*config);
    const auto source = ProviderContainer::of(this).read(loginAccountRemoteDataSourceProvider);
    const QString saved = localizedText(this, tx::kSaved);
    const QString failed = localizedText(this, texts::staff::kSaveFailed);
    const LifetimeGuard alive(this);
    m_saving = true;
    m_save->setBusy(true);
    std::exception_ptr failure;
    try {
        co_await source->updateUser(config->accountKey, m_userId, payload, *config->locationId);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return;
    if (failure) {
        showSnackBar(this, failed + QStringLiteral(": ") + settingsFailureReason(this, failure));
    } else {
        showSnackBar(this, saved);
        co_await load();
        if (!alive) co_return;
    }
    m_saving = false;
    m_save->setBusy(false);
    Q_EMIT saveEnded();
}

void LoginAccountScreen::render() { m_faces->follow(m_loading, m_error); }

} // namespace qev
