/*
 * Shows one switch with an explanation and a confirm button, and stores the switch's value only
 * when the button is pressed. The first show event queues load(), which puts the stored value into
 * the switch and replaces the spinner with the body. Tapping the switch changes nothing but the
 * widget; confirm() reads it, writes it in a coroutine and leaves the page on success. m_loading
 * and m_saving guard confirm(), so it cannot run before the value is loaded or twice at once.
 */
#include "features/settings/presentation/screens/topping_settings_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/settings/data/topping_settings_storage.h"
#include "features/settings/presentation/shared/settings_entries.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/widgets/setup_editor_parts.h"
#include "localization/texts/settings_texts.h"
#include "localization/texts/store_setup_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace {
// Gives nullopt without a session, and the storage calls receive that as it is. The unnamed
// namespace keeps the name local to this source file.
std::optional<QString> accountKeyNow(ProviderContainer &container) {
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    if (!session) return std::nullopt;
    return session->config().accountKey;
}
} // namespace

ToppingSettingsScreen::ToppingSettingsScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container) {
    setObjectName(QStringLiteral("ToppingSettingsScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new SetupHeaderBar(
        texts::storesetup::kToppingTitle, [this] { popOrGo(this, settingsroutes::root); }, this);
    // The header sits outside m_body, so the way back is there while the spinner is still shown.
    column->addWidget(m_header);
    m_spinner = new ProgressSpinner(32, this);
    m_spinner->setObjectName(QStringLiteral("toppingLoading"));
    m_spinner->setAccessibleName(QStringLiteral("Đang tải"));
    column->addWidget(m_spinner, 1, Qt::AlignCenter);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("toppingBody"));
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(12);
    m_block = new QWidget(m_body);
    m_block->setObjectName(QStringLiteral("toppingBlock"));
    m_block->setAutoFillBackground(true);
    auto *blockRow = new QHBoxLayout(m_block);
    blockRow->setContentsMargins(16, 12, 16, 12);
    m_title = new QLabel(m_block);
    m_title->setObjectName(QStringLiteral("toppingManagementLabel"));
    m_title->setWordWrap(true);
    blockRow->addWidget(m_title, 1);
    m_switch = new ToggleSwitch(m_block);
    m_switch->setObjectName(QStringLiteral("toppingManagementSwitch"));
    // Shown if load() fails, as the switch then keeps this value.
    m_switch->setChecked(true);
    blockRow->addWidget(m_switch, 0, Qt::AlignVCenter);
    body->addWidget(m_block);
    m_explanation = new QLabel(m_body);
    m_explanation->setObjectName(QStringLiteral("toppingExplanation"));
    m_explanation->setWordWrap(true);
    QFont small = m_explanation->font();
    small.setPixelSize(13);
    m_explanation->setFont(small);
    body->addWidget(m_explanation);
    m_confirm = new QPushButton(m_body);
    m_confirm->setObjectName(QStringLiteral("toppingConfirm"));
    // A dynamic property that style sheet selectors can match. It is set before the page is shown,
    // because Qt does not restyle a widget by itself when such a property changes later.
    m_confirm->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("ghost"));
    m_confirm->setCursor(Qt::PointingHandCursor);
    pressOnEnter(m_confirm);
    connect(m_confirm, &QPushButton::clicked, this,
            [this] { startDetached(confirm(), QStringLiteral("topping save")); });
    body->addWidget(m_confirm, 0, Qt::AlignHCenter);
    body->addStretch(1);
    m_body->hide();
    column->addWidget(m_body, 1);
    retranslate();
    applyTheme();
}

// Only the first show starts a load; a later one would overwrite a switch position not yet
// confirmed. The zero timer lets the show event finish first and is dropped if the page is
// destroyed.
bool ToppingSettingsScreen::event(QEvent *event) {
    if (event->type() == QEvent::Show && !m_started) {
        m_started = true;
        QTimer::singleShot(0, this, [this] { load(); });
    }
    return Refreshable<QWidget>::event(event);
}

// A failed read is reported in a snack bar, but the body opens all the same and m_loading is
// cleared, so confirm() can still be used.
void ToppingSettingsScreen::load() {
    try {
        m_switch->setChecked(ToppingSettingsStorage::loadManagementEnabled(*m_container.read(sharedPreferencesProvider),
                                                                           accountKeyNow(m_container)));
    } catch (...) {
        showSnackBar(this, settingsEditorFailureText(this, std::current_exception()));
    }
    m_loading = false;
    m_spinner->hide();
    m_body->show();
}

// Takes the storage handle, key, switch value and messages before the co_await, as the page may be
// destroyed while the write is pending. On resuming, a dead page ends the coroutine without a
// message. A failure keeps the page open with the reason; success shows the saved text and goes
// back.
QCoro::Task<void> ToppingSettingsScreen::confirm() {
    const LifetimeGuard alive(this);
    if (m_loading || m_saving) co_return;
    m_saving = true;
    const auto prefs = m_container.read(sharedPreferencesProvider);
    const std::optional<QString> key = accountKeyNow(m_container);
    // Read once, so the value written is the one shown when the button was pressed.
    const bool enabled = m_switch->isChecked();
    const QString saved = localizedText(this, texts::storesetup::kToppingSaved);
    const QString errorPrefix = localizedText(this, texts::settings::kErrorPrefix);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> saving = ToppingSettingsStorage::saveManagementEnabled(prefs, key, enabled);
        co_await std::move(saving);
    } catch (...) {
        // Worded only once the page is known to live: the write may end after it closed.
        failure = std::current_exception();
    }
    if (!alive) co_return;
    // Reset on both outcomes, so the button works again after a failed write.
    m_saving = false;
    if (failure) {
        showSnackBar(this, errorPrefix + settingsFailureReason(this, failure));
        co_return;
    }
    showSnackBar(this, saved);
    // Last on purpose: leaving may end the page's life, and nothing uses it after this.
    popOrGo(this, settingsroutes::root);
}

// The switch is named after the title label, so the label's text is set first. The header was
// given its text pair in the constructor and is not updated here.
void ToppingSettingsScreen::retranslate() {
    const auto t = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_title->setText(t(texts::storesetup::kToppingManagement));
    m_switch->setAccessibleName(m_title->text());
    m_explanation->setText(t(texts::storesetup::kToppingExplanation));
    m_confirm->setText(t(texts::storesetup::kConfirmChanges));
}

// The page and the block paint their Window colour only with autoFillBackground on; the
// constructor set it for the block, and the page gets it here.
void ToppingSettingsScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, colors.scaffoldBackground);
    setPalette(page);
    QPalette block = m_block->palette();
    block.setColor(QPalette::Window, colors.surface);
    m_block->setPalette(block);
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, colors.textPrimary);
    m_title->setPalette(title);
    QPalette explanation = m_explanation->palette();
    explanation.setColor(QPalette::WindowText, colors.textSecondary);
    m_explanation->setPalette(explanation);
    m_switch->setOnColor(colors.primary);
    m_spinner->setColor(colors.primary);
}

} // namespace qev
