/*
 * Builds a settings page with one switch and two rows that open sub-pages, and ties the switch to
 * a stored preference. The constructor makes the widgets but keeps the content hidden behind a
 * spinner; the first show event queues load(), which reads the stored value and swaps the spinner
 * for the content. After that a tap on the switch runs setEnabled(), a coroutine that writes the
 * new value and reports only a failure. retranslate() and applyTheme() fill in texts and colours,
 * so the constructor calls them last, when the widgets they touch exist.
 */
#include "features/settings/presentation/screens/table_management_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/data/table_management_storage.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/settings/presentation/shared/settings_catalog_page_scaffold.h"
#include "features/settings/presentation/shared/settings_entries.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/shared/settings_page_header.h"
#include "features/settings/presentation/widgets/settings_list_row.h"
#include "localization/texts/settings_texts.h"
#include "localization/texts/store_setup_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace {
const QString kTableManagement = QStringLiteral("/home/settings/table-management");
} // namespace

TableManagementScreen::TableManagementScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container) {
    setObjectName(QStringLiteral("TableManagementScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(32, this);
    m_spinner->setObjectName(QStringLiteral("tableManagementLoading"));
    m_spinner->setAccessibleName(QStringLiteral("Đang tải"));
    // The spinner and m_page share this layout, both with stretch 1. A hidden widget takes no room
    // in a Qt layout, so whichever of the two is visible gets the whole page.
    layout->addWidget(m_spinner, 1, Qt::AlignCenter);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tableManagementScroll"));
    nameForReaders(scroll, texts::storesetup::kTableManagement);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The rule names its object because a bare background rule would also reach the child widgets.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#tableManagementScroll { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("tableManagementList"));
    list->setStyleSheet(QStringLiteral("QWidget#tableManagementList { background: transparent; }"));
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);
    m_switchBlock = new QWidget(list);
    m_switchBlock->setObjectName(QStringLiteral("tableManagementSwitchBlock"));
    // A plain child widget does not paint its Window colour unless this is on; applyTheme() picks
    // that colour.
    m_switchBlock->setAutoFillBackground(true);
    auto *switchRow = new QHBoxLayout(m_switchBlock);
    switchRow->setContentsMargins(16, 12, 16, 12);
    switchRow->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    m_title = new QLabel(m_switchBlock);
    m_title->setObjectName(QStringLiteral("tableManagementTitle"));
    m_title->setWordWrap(true);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    m_title->setFont(titleFont);
    m_subtitle = new QLabel(m_switchBlock);
    m_subtitle->setObjectName(QStringLiteral("tableManagementSubtitle"));
    m_subtitle->setWordWrap(true);
    QFont small = m_subtitle->font();
    small.setPixelSize(13);
    m_subtitle->setFont(small);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    switchRow->addLayout(texts, 1);
    m_switch = new ToggleSwitch(m_switchBlock);
    m_switch->setObjectName(QStringLiteral("tableManagementSwitch"));
    // Starting value, which stays on screen when load() cannot read the stored one.
    m_switch->setChecked(true);
    switchRow->addWidget(m_switch, 0, Qt::AlignVCenter);
    connect(m_switch, &ToggleSwitch::clicked, this,
            [this](bool on) { startDetached(setEnabled(on), QStringLiteral("table management switch")); });
    column->addWidget(m_switchBlock);
    m_allTables = new SettingsListRow(list);
    m_allTables->setObjectName(QStringLiteral("tableManagementAllTables"));
    connect(m_allTables, &QAbstractButton::clicked, this,
            [this] { settingsroutes::push(this, kTableManagement + QStringLiteral("/all-tables")); });
    column->addWidget(m_allTables);
    m_areas = new SettingsListRow(list);
    m_areas->setObjectName(QStringLiteral("tableManagementAreas"));
    connect(m_areas, &QAbstractButton::clicked, this,
            [this] { settingsroutes::push(this, kTableManagement + QStringLiteral("/areas")); });
    column->addWidget(m_areas);
    column->addStretch(1);
    // Comes after the column is filled: QScrollArea needs the widget's layout in place before
    // setWidget, or the content may not show.
    scroll->setWidget(list);

    m_page = new SettingsCatalogPageScaffold({.title = localizedText(this, texts::storesetup::kTableManagement),
                                              .body = scroll,
                                              .onBack = [this] { popOrGo(this, settingsroutes::root); },
                                              .backgroundColor = std::nullopt},
                                             this);
    // Hidden until load() ends, so the switch cannot be tapped before the stored value is in it.
    m_page->hide();
    layout->addWidget(m_page, 1);
    retranslate();
    applyTheme();
}

// Starts loading on the first show only. A widget can be shown many times, and m_started keeps a
// later show from reading again.
bool TableManagementScreen::event(QEvent *event) {
    if (event->type() == QEvent::Show && !m_started) {
        m_started = true;
        // The zero timer runs load() from the event loop, after this show event. With the page as
        // its context, the call is dropped if the page is destroyed first.
        QTimer::singleShot(0, this, [this] { load(); });
    }
    return Refreshable<QWidget>::event(event);
}

// Ends the loading state on success and failure alike. Without a session both key and parameters
// stay nullopt and are passed on like that. When a read throws, a snack bar gives the reason and
// the page still opens.
void TableManagementScreen::load() {
    try {
        std::optional<QString> key;
        std::optional<QJsonObject> parameters;
        if (const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession()) {
            key = session->config().accountKey;
            parameters = session->config().systemParameters;
        }
        // The store's parameter first, then the account's choice.
        m_switch->setChecked(
            TableManagementStorage::loadEnabled(*m_container.read(sharedPreferencesProvider), key, parameters));
    } catch (...) {
        showSnackBar(this, settingsEditorFailureText(this, std::current_exception()));
    }
    m_loading = false;
    m_spinner->hide();
    m_page->show();
}

// Stores the new value under the key of the account signed in at this moment. What the write needs
// is fetched before the co_await, because the page may be destroyed while the coroutine is
// suspended; afterwards the page is touched only once alive has been checked. The write gets no
// system parameters, so load() still puts the store's parameter before what is saved here.
QCoro::Task<void> TableManagementScreen::setEnabled(bool enabled) {
    const LifetimeGuard alive(this);
    m_switch->setChecked(enabled);
    std::optional<QString> key;
    if (const std::optional<AccountSession> session = m_container.read(sessionManagerProvider)->currentSession())
        key = session->config().accountKey;
    const auto prefs = m_container.read(sharedPreferencesProvider);
    const QString errorPrefix = localizedText(this, texts::settings::kErrorPrefix);
    std::exception_ptr failure;
    try {
        QCoro::Task<void> saving = TableManagementStorage::saveEnabled(prefs, key, enabled);
        co_await std::move(saving);
    } catch (...) {
        // Worded only once the page is known to live: the write may end after it closed.
        failure = std::current_exception();
    }
    // A closed page has nowhere to show a message, and a successful write needs none, since the
    // switch already shows the value.
    if (!alive || !failure) co_return;
    showSnackBar(this, errorPrefix + settingsFailureReason(this, failure));
}

// The switch has no text of its own and takes the title's as its accessible name, so the title
// must be set first.
void TableManagementScreen::retranslate() {
    const auto t = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_title->setText(t(texts::storesetup::kTableManagement));
    m_subtitle->setText(t(texts::storesetup::kTableManagementSubtitle));
    m_switch->setAccessibleName(m_title->text());
    m_allTables->setText(t(texts::storesetup::kAllTables));
    m_allTables->setAccessibleName(m_allTables->text());
    m_areas->setText(t(texts::storesetup::kAreas));
    m_areas->setAccessibleName(m_areas->text());
    if (m_page->header()) m_page->header()->setTitle(t(texts::storesetup::kTableManagement));
}

// Each palette is copied, changed in one role and put back, which leaves the widget's other
// colours alone.
void TableManagementScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    setAutoFillBackground(true);
    QPalette page = palette();
    page.setColor(QPalette::Window, colors.scaffoldBackground);
    setPalette(page);
    QPalette block = m_switchBlock->palette();
    block.setColor(QPalette::Window, colors.surface);
    m_switchBlock->setPalette(block);
    QPalette title = m_title->palette();
    title.setColor(QPalette::WindowText, colors.textPrimary);
    m_title->setPalette(title);
    QPalette subtitle = m_subtitle->palette();
    subtitle.setColor(QPalette::WindowText, colors.textSecondary);
    m_subtitle->setPalette(subtitle);
    m_switch->setOnColor(colors.primary);
    m_spinner->setColor(colors.primary);
}

} // namespace qev
