/*
 * Builds the account page's widgets once in the constructor, then keeps them current by re-reading
 * shared state. The first showEvent subscribes to the account and statistics providers, applies
 * the theme, refreshes, and queues start, which opens the offline module and refreshes again.
 * refresh reads the session and the sync state, fills the texts and decides which cards are
 * visible, while applyTheme recolours what is already built. Storing the switch and both syncs run
 * through runAction, which signals their end if the page still exists. Construction and theming
 * share object names, so a name must be changed in both.
 */
#include "features/settings/presentation/screens/account_management_settings_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/account_avatar.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/status_icon.h"
#include "core/account/account_providers.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/app_paths.h"
#include "core/navigation/router.h"
#include "core/offline/offline_module_provider.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_engine.h"
#include "core/sync/sync_providers.h"
#include "core/sync/sync_scheduler.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/settings/presentation/controllers/account_removal.h"
#include "features/settings/presentation/screens/account_management_look.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "localization/texts/settings_texts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

using namespace accountpage;

namespace {

// The page's texts have one form, whatever the language, except its title.
const QString kDataSource = QStringLiteral("Data Source");
const QString kUseOfflineData = QStringLiteral("Use Offline Data");
const QString kOfflineOn = QStringLiteral("App will use offline data when available");
const QString kOfflineOff = QStringLiteral("App will use online data");
const QString kSessionInformation = QStringLiteral("Session Information");
// Stands in for an account ID, location ID or location name that the session's configuration
// lacks.
const QString kNotSet = QStringLiteral("Not set");
const QString kOfflineData = QStringLiteral("Offline Data");
const QString kRefreshStat = QStringLiteral("Refresh stat");
const QString kUnableToLoad = QStringLiteral("Unable to load data");
const QString kAddAccount = QStringLiteral("Add Account");
const QString kAddAccountLocation = QStringLiteral("/login?mode=add");

// Fixed hues of the page, made readable on whatever they sit on.
const QColor kBlue = QColor::fromRgb(0x21, 0x96, 0xF3);

// The strokes are given in grid coordinates, from 5 to 19 through 12 both ways, so size enters
// only through the target rectangle. The outer lambda copies colour and size and so does not
// depend on this call's locals.
QIcon plusIcon(const QColor &color, int size) {
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
        });
    });
}

// A card of the page: the theme's card look with its title on top.
QFrame *card(QWidget *parent, const char *name, QVBoxLayout *&column, QLabel **titleOut = nullptr,
             const QString &title = QString()) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setProperty(ThemeProperty::card.data(), true);
    // Overwrites the caller's pointer, which lets the constructor reuse one variable for card
    // after card; rows added later go to the card made last.
    column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    // A null string, the default, means the caller makes its own heading, as the offline card does
    // to put a button beside it. An empty but non-null title would still add a heading.
    if (!title.isNull()) {
        auto *heading = label(title, frame);
        heading->setObjectName(QLatin1String(name) + QStringLiteral("Title"));
        heading->setProperty(ThemeProperty::textStyle.data(), QStringLiteral("titleMedium"));
        heading->setWordWrap(true);
        column->addWidget(heading);
        if (titleOut) *titleOut = heading;
    }
    return frame;
}

} // namespace

// Only builds and connects; reading the providers waits for the first showEvent. A null clock is
// replaced by the system clock, so formatDateTime can use m_clock without a check.
AccountManagementSettingsScreen::AccountManagementSettingsScreen(std::shared_ptr<const Clock> clock, QWidget *parent)
    : Refreshable<QWidget>(parent), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    setObjectName(QStringLiteral("accountManagementSettingsScreen"));
    // Makes the page paint the Window colour that applyTheme puts in its palette. The viewport and
    // the content below are left unfilled so that this colour is seen behind the cards.
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The header bar: the title and the sync chip.
    m_header = new QFrame(this);
    // The style sheet in applyTheme selects the header by this name, so the two must stay the
    // same.
    m_header->setObjectName(QStringLiteral("accountManagementHeader"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 12, 16, 12);
    headerRow->setSpacing(12);
    // Created without text; retranslate supplies it, and does so again for another language.
    m_title = new ElidedLabel(m_header);
    m_title->setObjectName(QStringLiteral("accountManagementTitle"));
    m_title->setFont(withWeight(m_title->font(), QFont::DemiBold, 20));
    m_chipFrame = new QFrame(m_header);
    m_chipFrame->setObjectName(QStringLiteral("accountManagementSyncChip"));
    auto *chipRow = new QHBoxLayout(m_chipFrame);
    chipRow->setContentsMargins(10, 4, 12, 4);
    chipRow->setSpacing(6);
    m_chipIcon = new QLabel(m_chipFrame);
    hideFromAccessibility(m_chipIcon); // the chip's text says it
    m_chipIcon->setFixedSize(16, 16);
    m_chipText = label(QString(), m_chipFrame, "accountManagementSyncChipText");
    m_chipText->setFont(withWeight(m_chipText->font(), QFont::DemiBold, 13));
    chipRow->addWidget(m_chipIcon);
    chipRow->addWidget(m_chipText);
    headerRow->addWidget(m_title, 1);
    headerRow->addWidget(m_chipFrame, 0, Qt::AlignVCenter);
    outer->addWidget(m_header);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("accountManagementScroll"));
    nameForReaders(scroll, texts::settings::kAccountManagement);
    // The content follows the viewport's width, so wrapping labels break anew on a narrow window.
    // This matters because the horizontal scroll bar is switched off and anything wider could not
    // be reached with it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("accountManagementContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    scroll->setWidget(content);
    // The page's background shows through. Not by a style sheet: under one, the texts inside
    // would keep the colours they were polished with and miss a change of theme.
    scroll->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    // Data source.
    QVBoxLayout *cardColumn = nullptr;
    m_dataSourceCard = card(content, "accountDataSourceCard", cardColumn, nullptr, kDataSource);
    auto *switchRow = new QHBoxLayout;
    switchRow->setSpacing(12);
    auto *switchTexts = new QVBoxLayout;
    switchTexts->setSpacing(2);
    auto *switchTitle = label(kUseOfflineData, m_dataSourceCard, "useOfflineDataTitle");
    switchTitle->setWordWrap(true);
    m_offlineLine = label(kOfflineOff, m_dataSourceCard, "useOfflineDataLine");
    m_offlineLine->setWordWrap(true);
    m_offlineLine->setProperty(ThemeProperty::textStyle.data(), QStringLiteral("caption"));
    switchTexts->addWidget(switchTitle);
    switchTexts->addWidget(m_offlineLine);
    m_offlineSwitch = new ToggleSwitch(m_dataSourceCard);
    m_offlineSwitch->setObjectName(QStringLiteral("useOfflineDataSwitch"));
    m_offlineSwitch->setAccessibleName(kUseOfflineData);
    m_offlineSwitch->setChecked(true);
    switchRow->addLayout(switchTexts, 1);
    switchRow->addWidget(m_offlineSwitch, 0, Qt::AlignVCenter);
    cardColumn->addLayout(switchRow);
    column->addWidget(m_dataSourceCard);
    // Listens to clicked and not toggled: refresh calls setChecked, which emits toggled but not
    // clicked. Showing the stored value therefore never stores it again.
    connect(m_offlineSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        runAction(handleUseOfflineDataToggle(on), QStringLiteral("Storing the offline-data switch"));
    });

    // Session information.
    m_sessionCard = card(content, "accountSessionCard", cardColumn, nullptr, kSessionInformation);
    cardColumn->setSpacing(8);
    // infoRow writes the new value label into the member passed by reference. The label stays
    // empty until refresh finds a session to fill it from.
    cardColumn->addWidget(
        infoRow(m_sessionCard, QStringLiteral("Account ID:"), m_accountIdValue, QStringLiteral("sessionAccountId")));
    cardColumn->addWidget(
        infoRow(m_sessionCard, QStringLiteral("Location ID:"), m_locationIdValue, QStringLiteral("sessionLocationId")));
    cardColumn->addWidget(infoRow(m_sessionCard, QStringLiteral("Location Name:"), m_locationNameValue,
                                  QStringLiteral("sessionLocationName")));
    column->addWidget(m_sessionCard);

    // Offline data: the counts and both syncs.
    m_offlineCard = card(content, "accountOfflineCard", cardColumn);
    auto *offlineTitleRow = new QHBoxLayout;
    auto *offlineTitle = label(kOfflineData, m_offlineCard, "accountOfflineCardTitle");
    offlineTitle->setProperty(ThemeProperty::textStyle.data(), QStringLiteral("titleMedium"));
    m_refreshStats = new QToolButton(m_offlineCard);
    m_refreshStats->setObjectName(QStringLiteral("offlineStatsRefresh"));
    m_refreshStats->setToolTip(kRefreshStat);
    m_refreshStats->setAccessibleName(kRefreshStat);
    m_refreshStats->setIconSize(QSize(20, 20));
    m_refreshStats->setCursor(Qt::PointingHandCursor);
    // A QToolButton takes focus only by Tab unless told otherwise; this lets a click focus it too.
    m_refreshStats->setFocusPolicy(Qt::StrongFocus);
    offlineTitleRow->addWidget(offlineTitle, 1);
    offlineTitleRow->addWidget(m_refreshStats);
    cardColumn->addLayout(offlineTitleRow);
    connect(m_refreshStats, &QToolButton::clicked, this, [this] { handleRefreshStats(); });

    // The order of adding fixes the page indexes: loading 0, error 1, tiles 2. A stacked widget
    // shows its first page until another is chosen, so the spinner is what appears first.
    m_stats = new QStackedWidget(m_offlineCard);
    m_stats->setObjectName(QStringLiteral("offlineStats"));
    auto *loadingPage = new QWidget(m_stats);
    auto *loadingRow = new QHBoxLayout(loadingPage);
    auto *loadingSpinner = new ProgressSpinner(24, loadingPage);
    loadingSpinner->setObjectName(QStringLiteral("offlineStatsLoading"));
    loadingRow->addWidget(loadingSpinner, 0, Qt::AlignCenter);
    m_stats->addWidget(loadingPage);
    auto *errorPage = new QWidget(m_stats);
    auto *errorRow = new QHBoxLayout(errorPage);
    auto *errorIcon = new StatusIcon(StatusIcon::Kind::error, 20, errorPage);
    errorIcon->setObjectName(QStringLiteral("offlineStatsErrorIcon"));
    auto *errorText = label(kUnableToLoad, errorPage, "offlineStatsError");
    errorRow->addStretch(1);
    errorRow->addWidget(errorIcon);
    errorRow->addWidget(errorText);
    errorRow->addStretch(1);
    m_stats->addWidget(errorPage);
    auto *tilesPage = new QWidget(m_stats);
    auto *tiles = new QHBoxLayout(tilesPage);
    tiles->setContentsMargins(0, 0, 0, 0);
    tiles->setSpacing(12);
    // Derives the names of the three inner labels from the tile's own, as in
    // offlineProductsTileIcon, offlineProductsTileCount and offlineProductsTileCaption. applyTheme
    // looks the labels up by these names and uses the results directly, so a suffix changed here
    // must change there too. The number label goes back through the reference for later updates.
    const auto statTile = [tilesPage](const char *name, const QString &caption, QLabel *&number) {
        auto *tile = new QFrame(tilesPage);
        tile->setObjectName(QLatin1String(name));
        auto *tileColumn = new QVBoxLayout(tile);
        tileColumn->setContentsMargins(12, 12, 12, 12);
        tileColumn->setSpacing(4);
        auto *icon = new QLabel(tile);
        icon->setObjectName(QLatin1String(name) + QStringLiteral("Icon"));
        hideFromAccessibility(icon); // the caption beside it says it
        icon->setFixedSize(28, 28);
        number = label(QStringLiteral("0"), tile);
        number->setObjectName(QLatin1String(name) + QStringLiteral("Count"));
        number->setFont(withWeight(number->font(), QFont::Bold, 22));
        auto *text = label(caption, tile);
        text->setObjectName(QLatin1String(name) + QStringLiteral("Caption"));
        for (QWidget *w : std::initializer_list<QWidget *>{icon, number, text})
            tileColumn->addWidget(w, 0, Qt::AlignHCenter);
        return tile;
    };
    tiles->addWidget(statTile("offlineProductsTile", QStringLiteral("Products"), m_productCount), 1);
    tiles->addWidget(statTile("offlineCustomersTile", QStringLiteral("Customers"), m_customerCount), 1);
    m_stats->addWidget(tilesPage);
    cardColumn->addWidget(m_stats);

    // Side by side, or one above the other where the page is too narrow for both texts.
    m_syncRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_syncRow->setSpacing(12);
    // Makes a button without text and gives it a spinner of its own. The spinner is a plain child
    // outside any layout, so no layout moves it or reserves room for it, and it stays hidden until
    // a sync needs it.
    const auto syncButton = [this](const char *name, const char *variant, ProgressSpinner *&spinner) {
        auto *button = new QPushButton(m_offlineCard);
        button->setObjectName(QLatin1String(name));
        button->setProperty(ThemeProperty::variant.data(), QLatin1String(variant));
        button->setCursor(Qt::PointingHandCursor);
        button->setIconSize(QSize(18, 18));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        pressOnEnter(button);
        spinner = new ProgressSpinner(16, button);
        spinner->setObjectName(QLatin1String(name) + QStringLiteral("Progress"));
        spinner->setColor(Qt::white);
        spinner->hide();
        return button;
    };
    m_syncNow = syncButton("syncNowButton", "primary", m_syncNowSpinner);
    m_fullSync = syncButton("fullSyncButton", "warning", m_fullSyncSpinner);
    // Equal stretch gives both buttons the same share of the row when they stand side by side.
    m_syncRow->addWidget(m_syncNow, 1);
    m_syncRow->addWidget(m_fullSync, 1);
    cardColumn->addLayout(m_syncRow);
    column->addWidget(m_offlineCard);
    connect(m_syncNow, &QPushButton::clicked, this,
            [this] { runAction(handleManualSync(), QStringLiteral("Manual sync")); });
    connect(m_fullSync, &QPushButton::clicked, this,
            [this] { runAction(handleFullSync(), QStringLiteral("Full resync")); });

    // The accounts.
    m_accountsHost = new QWidget(content);
    m_accountsHost->setObjectName(QStringLiteral("accountsList"));
    m_accountsLayout = new QVBoxLayout(m_accountsHost);
    m_accountsLayout->setContentsMargins(0, 0, 0, 0);
    m_accountsLayout->setSpacing(12);
    column->addWidget(m_accountsHost);
    // Takes up the spare height, so that a short page keeps its cards together at the top.
    column->addStretch(1);

    // The add button on a row of its own under the list: over the list it would cover a card's
    // text on a narrow window.
    m_addAccount = new QPushButton(kAddAccount, this);
    m_addAccount->setObjectName(QStringLiteral("addAccountButton"));
    m_addAccount->setProperty(ThemeProperty::variant.data(), QStringLiteral("primary"));
    m_addAccount->setCursor(Qt::PointingHandCursor);
    m_addAccount->setIconSize(QSize(20, 20));
    pressOnEnter(m_addAccount);
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(16, 8, 16, 16);
    addRow->addStretch(1);
    addRow->addWidget(m_addAccount);
    outer->addLayout(addRow);
    connect(m_addAccount, &QPushButton::clicked, this, [this] {
        // The router goes in as a parameter and not as a capture: parameters are copied into the
        // coroutine's frame, while captures live in the temporary lambda object, which is gone
        // after this statement. The QPointer also covers a router that does not exist, in which
        // case nothing is pushed.
        startDetached(
            [](QPointer<Router> router) -> QCoro::Task<void> {
                if (router) co_await router->push(kAddAccountLocation);
            }(Router::of(this)),
            QStringLiteral("Adding an account"));
    });

    // Each call links one pair, so the second widget of one must be the first of the next for the
    // chain to run from the switch to the refresh button and on through both syncs.
    setTabOrder(m_offlineSwitch, m_refreshStats);
    setTabOrder(m_refreshStats, m_syncNow);
    setTabOrder(m_syncNow, m_fullSync);

    // Hidden until refresh finds a session for the first card and an offline store open for that
    // session's account for the second.
    m_sessionCard->hide();
    m_offlineCard->hide();
}

AccountManagementSettingsScreen::~AccountManagementSettingsScreen() = default;

// Picks the largest unit that fits, and relies on testing from small to large. All divisions cut
// off the remainder: 150 minutes give minutes 150, hours 2 and days 0, so the first two tests fail
// and the third returns "2 hours ago". A time later than now gives a negative or zero count and
// reads "Just now".
QString AccountManagementSettingsScreen::formatDateTime(const QDateTime &time, const QDateTime &now) {
    const qint64 micros = time.msecsTo(now) * 1000;
    const qint64 minutes = micros / 60'000'000LL;
    const qint64 hours = micros / 3'600'000'000LL;
    const qint64 days = micros / 86'400'000'000LL;
    if (minutes < 1) return QStringLiteral("Just now");
    if (hours < 1) return QString::number(minutes) + QStringLiteral(" minutes ago");
    if (days < 1) return QString::number(hours) + QStringLiteral(" hours ago");
    // Six days and 23 hours still count as 6 days; from seven full days on, the date is shown.
    if (days < 7) return QString::number(days) + QStringLiteral(" days ago");
    // The age above does not depend on time zones, but the calendar day does, so the time is
    // converted to local time first. 5 March 2024 comes out as 5/3/2024, without leading zeros.
    const QDate date = time.toLocalTime().date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

// Uses the clock given to the constructor, so a fixed clock makes the text repeatable.
QString AccountManagementSettingsScreen::formatDateTime(const QDateTime &time) const {
    return formatDateTime(time, m_clock->now());
}

// Fills the result step by step and returns what it has at the first step that does not hold. The
// order matters: the session yields the account key, the key decides whether the store is open for
// it, and only then is the sync module read. If a later step throws, the earlier answers stay, so
// a scheduler that cannot be read still leaves openForThisAccount true.
AccountManagementSettingsScreen::Situation AccountManagementSettingsScreen::readSituation() const {
    Situation situation;
    try {
        ProviderContainer &container = ProviderContainer::of(this);
        const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
        if (!session) return situation;
        situation.accountKey = session->config().accountKey;
        situation.openForThisAccount = container.read(offlineModuleProvider)->isOpenFor(*situation.accountKey);
        if (!situation.openForThisAccount) return situation;
        const std::shared_ptr<SyncScheduler> scheduler = readSyncModule(container)->scheduler();
        // A scheduler that is running for a different account must not make this one look synced,
        // so its account is compared with the session's.
        situation.syncRunning = scheduler->isRunning() && scheduler->accountId() == situation.accountKey;
    } catch (...) {
        // Whatever could not be read counts as not running.
    }
    return situation;
}

// Runs at every showing, but everything after the guard happens once, so the providers do not gain
// a second set of listeners when the user comes back to the page.
void AccountManagementSettingsScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_started) return;
    // Must be set before applyTheme is called below, since that builds the accounts list only once
    // the page has started.
    m_started = true;
    ProviderContainer &container = ProviderContainer::of(this);
    // The page is passed as the listening object along with callbacks that use it. Either account
    // provider rebuilds the whole list, while the statistics provider touches only the counts.
    container.listen(allAccountsProvider, this, [this] { buildAccountsList(); });
    container.listen(activeAccountProvider, this, [this] { buildAccountsList(); });
    container.listen(offlineDataStatsProvider, this, [this] { refreshStats(); });
    // The page may have taken its colours before it was in the window, and the accounts may have
    // loaded before the page listened: both again now (this also builds the accounts list).
    applyTheme();
    // Shows what is known already, possibly with the store still closed; start refreshes again
    // once opening has ended.
    refresh();
    // The first frame is up before the store is opened and the switch read.
    QTimer::singleShot(0, this, [this] { startDetached(start(), QStringLiteral("Opening account management")); });
}

// Started from a zero timer and detached, so nobody waits for it. If opening the module throws,
// the lines after the wait do not run: m_startEnded stays false and startEnded is not emitted.
QCoro::Task<void> AccountManagementSettingsScreen::start() {
    const LifetimeGuard alive(this);
    loadUseOfflineData();
    QCoro::Task<void> opening = ensureOfflineModuleOpen();
    co_await std::move(opening);
    // The page may have been closed while the module was opening, and every line below uses its
    // members.
    if (!alive) co_return;
    // Set ahead of the refresh and the signal, so that code reached from either already finds it
    // true.
    m_startEnded = true;
    refresh();
    Q_EMIT startEnded();
}

// Takes a task that is already under way: a QCoro task runs up to its first suspension when the
// handler is called, before this method is entered. The wrapper coroutine then owns the task until
// it ends, and what goes along as its description.
void AccountManagementSettingsScreen::runAction(QCoro::Task<void> action, const QString &what) {
    startDetached(
        [](QPointer<AccountManagementSettingsScreen> page, QCoro::Task<void> work) -> QCoro::Task<void> {
            co_await std::move(work);
            // The action may outlive the page, hence the guarded pointer. An action that ends in
            // an exception does not get here, so actionEnded means it ran to its end.
            if (page) Q_EMIT page->actionEnded();
        }(QPointer<AccountManagementSettingsScreen>(this), std::move(action)),
        what);
}

// Brings every state-dependent part of the page in line with one fresh reading, so it can be
// called at any time and repeated without harm to what is shown.
void AccountManagementSettingsScreen::refresh() {
    const Situation situation = readSituation();
    // A running sync wins over an open store. With the store open and the scheduler idle the chip
    // is off; without a session, or with the store not open for this account, it is notAvailable.
    m_chip = situation.syncRunning          ? SyncChip::on
             : situation.openForThisAccount ? SyncChip::off
                                            : SyncChip::notAvailable;
    m_chipText->setText(m_chip == SyncChip::on    ? QStringLiteral("Sync: On")
                        : m_chip == SyncChip::off ? QStringLiteral("Sync: Off")
                                                  : QStringLiteral("Sync: N/A"));
    m_chipFrame->setAccessibleName(m_chipText->text());
    themeSyncChip();

    const bool offline = m_useOfflineData.value_or(true);
    m_offlineSwitch->setChecked(offline);
    m_offlineLine->setText(m_useOfflineData.value_or(false) ? kOfflineOn : kOfflineOff);

    // Read separately because the situation carries only the account key, not the configuration
    // shown here. If reading throws, the optional stays empty and the card is hidden, just as
    // without a session.
    std::optional<AccountSession> session;
    try {
        session = ProviderContainer::of(this).read(sessionManagerProvider)->currentSession();
    } catch (...) {}
    m_sessionCard->setVisible(session.has_value());
    if (session) {
        const AccountConfig &config = session->config();
        m_accountIdValue->setText(config.accountId ? QString::number(*config.accountId) : kNotSet);
        m_locationIdValue->setText(config.locationId ? QString::number(*config.locationId) : kNotSet);
        m_locationNameValue->setText(config.locationName ? *config.locationName : kNotSet);
    }
    // Depends on the store and not on a running sync, so the counts and the sync buttons are there
    // while the chip says off.
    m_offlineCard->setVisible(situation.openForThisAccount);
    refreshStats();
    refreshSyncButtons();
}

void AccountManagementSettingsScreen::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    // At 599 pixels the buttons stand one above the other, at 600 side by side. The width is the
    // whole page's, not the card's, and setting the same direction again changes nothing.
    m_syncRow->setDirection(width() < 600 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void AccountManagementSettingsScreen::retranslate() {
    m_title->setText(localizedText(this, texts::settings::kAccountManagement));
    // Set together with the text, so that screen readers hear the title in the new language as
    // well.
    m_title->setAccessibleName(m_title->text());
}

// Can run before the page is first shown and again at each change of theme, so it sets every
// colour anew from the current theme and builds nothing but the accounts list, and that only after
// the start.
void AccountManagementSettingsScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background);
    // Every role of a set palette is kept: the texts take this theme's ink, not the one the page
    // was built with.
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    palette.setColor(QPalette::Text, colors.textPrimary);
    setPalette(palette);
    // The rule names the header itself, which keeps its background and bottom line from spreading
    // to the chip frame and the labels inside it.
    m_header->setStyleSheet(
        QStringLiteral("QFrame#accountManagementHeader { background: %1; border-bottom: 1px solid %2; }")
            .arg(cssColor(colors.surface), cssColor(colors.divider)));
    setTextColor(m_title, colors.textPrimary);
    // The colour is drawn into the icon, so a new theme needs a new icon; the same holds for the
    // plus sign and the tile icons below.
    m_refreshStats->setIcon(drawnIcon(DrawnIcon::refresh, colors.textSecondary, 20));
    themeSyncChip();
    themeSyncButtons();
    // One ink for both text and icon: the style sheet colours only the text, so the icon has to be
    // painted to match.
    const QColor addInk = readableOn(colors.onPrimary, colors.primary);
    m_addAccount->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(addInk)));
    m_addAccount->setIcon(plusIcon(addInk, 20));
    // Recolours one statistics tile from a single hue. The background is mixed first, and number,
    // icon and caption are then made readable against that mix. With kBlue on a white surface, red
    // becomes 33 * 0.10 + 255 * 0.90, about 233, a pale blue on which the plain hue may be too
    // faint for text.
    const auto tile = [&](const char *name, const QColor &hue, DrawnIcon icon) {
        auto *frame = findChild<QFrame *>(QLatin1String(name));
        const QColor background = tinted(hue, 0.10, colors.surface);
        const QColor text = readableOn(hue, background);
        frame->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-radius: 8px; }")
                                 .arg(QLatin1String(name), cssColor(background)));
        setTextColor(frame->findChild<QLabel *>(QLatin1String(name) + QStringLiteral("Count")), text);
        setTextColor(frame->findChild<QLabel *>(QLatin1String(name) + QStringLiteral("Caption")),
                     readableOn(colors.textSecondary, background));
        frame->findChild<QLabel *>(QLatin1String(name) + QStringLiteral("Icon"))
            ->setPixmap(drawnIcon(icon, text, 28).pixmap(28, 28));
    };
    tile("offlineProductsTile", kBlue, DrawnIcon::box);
    tile("offlineCustomersTile", kGreen, DrawnIcon::people);
    auto *errorIcon = findChild<StatusIcon *>(QStringLiteral("offlineStatsErrorIcon"));
    // The error page is coloured even while another page of the stack is showing, so it is right
    // whenever it comes up.
    errorIcon->setColor(readableOn(colors.error, colors.surface, 3));
    setTextColor(findChild<QLabel *>(QStringLiteral("offlineStatsError")), readableOn(colors.error, colors.surface));
    m_offlineSwitch->setOnColor(colors.primary);
    // The account cards take their colours when built.
    if (m_started) buildAccountsList();
}

} // namespace qev
