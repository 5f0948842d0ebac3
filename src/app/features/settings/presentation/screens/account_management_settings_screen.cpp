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

namespace {

// The page's texts have one form, whatever the language, except its title.
const QString kDataSource = QStringLiteral("Data Source");
const QString kUseOfflineData = QStringLiteral("Use Offline Data");
const QString kOfflineOn = QStringLiteral("App will use offline data when available");
const QString kOfflineOff = QStringLiteral("App will use online data");
const QString kSessionInformation = QStringLiteral("Session Information");
const QString kNotSet = QStringLiteral("Not set");
const QString kOfflineData = QStringLiteral("Offline Data");
const QString kRefreshStat = QStringLiteral("Refresh stat");
const QString kUnableToLoad = QStringLiteral("Unable to load data");
const QString kSyncNow = QStringLiteral("Đồng bộ ngay");
const QString kSyncNowRunning = QStringLiteral("Đang đồng bộ...");
const QString kFullSync = QStringLiteral("Đồng bộ toàn bộ");
const QString kFullSyncRunning = QStringLiteral("Đang đồng bộ toàn bộ...");
const QString kNoDatabase = QStringLiteral("Offline database chưa được mở. Vui lòng chọn cửa hàng trước.");
const QString kSyncing = QStringLiteral("Đang đồng bộ dữ liệu...");
const QString kSyncDone = QStringLiteral("Đồng bộ thành công!");
const QString kSyncFailed = QStringLiteral("Lỗi đồng bộ: ");
const QString kFullSyncQuestion = QStringLiteral(
    "Thao tác này sẽ xóa toàn bộ dữ liệu offline và đồng bộ lại từ năm 2000. Bạn có chắc chắn muốn tiếp tục?");
const QString kFullSyncConfirm = QStringLiteral("Đồng bộ");
const QString kCancelVi = QStringLiteral("Hủy");
const QString kNoAccountKey = QStringLiteral("Account key không tồn tại");
const QString kFullSyncing = QStringLiteral("Đang xóa và đồng bộ lại dữ liệu...");
const QString kFullSyncDone = QStringLiteral("Đồng bộ toàn bộ thành công!");
const QString kFullSyncFailed = QStringLiteral("Lỗi đồng bộ toàn bộ: ");
const QString kNoAccounts = QStringLiteral("No accounts yet");
const QString kNoAccountsHint = QStringLiteral("Tap the + button to add an account");
const QString kAddAccount = QStringLiteral("Add Account");
const QString kAddAccountLocation = QStringLiteral("/login?mode=add");

// Fixed hues of the page, made readable on whatever they sit on.
const QColor kBlue = QColor::fromRgb(0x21, 0x96, 0xF3);
const QColor kGreen = QColor::fromRgb(0x4C, 0xAF, 0x50);
const QColor kGrey = QColor::fromRgb(0x9E, 0x9E, 0x9E);
const QColor kOrange = QColor::fromRgb(0xFF, 0x98, 0x00);

QColor tinted(const QColor &color, double opacity, const QColor &on) {
    return QColor::fromRgbF(color.redF() * opacity + on.redF() * (1 - opacity),
                            color.greenF() * opacity + on.greenF() * (1 - opacity),
                            color.blueF() * opacity + on.blueF() * (1 - opacity));
}

void setTextColor(QWidget *label, const QColor &color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
}

QFont withWeight(QFont font, QFont::Weight weight, int pixelSize = 0) {
    font.setWeight(weight);
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    return font;
}

QLabel *label(const QString &text, QWidget *parent, const char *name = nullptr) {
    auto *l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

// Two arrows chasing each other round a circle; crossed out when sync is off.
QIcon syncIcon(const QColor &color, int size, bool crossed) {
    return paintedIcon(size, [color, size, crossed](QPainter &painter) {
        paintDrawnIcon(painter, DrawnIcon::refresh, QRectF(0, 0, size, size), color);
        if (!crossed) return;
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(3, 3), QPointF(21, 21));
        });
    });
}

// Two opposed horizontal arrows: the full resync.
QIcon twoArrowsIcon(const QColor &color, int size) {
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(4, 8), QPointF(20, 8));
            p.drawLine(QPointF(16, 4), QPointF(20, 8));
            p.drawLine(QPointF(16, 12), QPointF(20, 8));
            p.drawLine(QPointF(20, 16), QPointF(4, 16));
            p.drawLine(QPointF(8, 12), QPointF(4, 16));
            p.drawLine(QPointF(8, 20), QPointF(4, 16));
        });
    });
}

QIcon plusIcon(const QColor &color, int size) {
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
        });
    });
}

QIcon moreIcon(const QColor &color, int size) {
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            for (double y : {5.0, 12.0, 19.0}) p.drawEllipse(QPointF(12, y), 2, 2);
        });
    });
}

QIcon deleteIcon(const QColor &color, int size) {
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            p.drawLine(QPointF(9, 6), QPointF(10, 3));
            p.drawLine(QPointF(10, 3), QPointF(14, 3));
            p.drawLine(QPointF(14, 3), QPointF(15, 6));
            QPainterPath bin;
            bin.moveTo(6, 6);
            bin.lineTo(7, 21);
            bin.lineTo(17, 21);
            bin.lineTo(18, 6);
            p.drawPath(bin);
        });
    });
}

// A card of the page: the theme's card look with its title on top.
QFrame *card(QWidget *parent, const char *name, QVBoxLayout *&column, QLabel **titleOut = nullptr,
             const QString &title = QString()) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setProperty(ThemeProperty::card.data(), true);
    column = new QVBoxLayout(frame);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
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

// One label-value row of the session card and the details dialog: the label bold, 100 wide.
QWidget *infoRow(QWidget *parent, const QString &caption, QLabel *&value, const QString &name) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *key = label(caption, row);
    key->setObjectName(name + QStringLiteral("Label"));
    key->setFixedWidth(100);
    key->setWordWrap(true);
    key->setFont(withWeight(key->font(), QFont::DemiBold));
    value = label(QString(), row);
    value->setObjectName(name);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(key, 0, Qt::AlignTop);
    layout->addWidget(value, 1);
    return row;
}

// The card of one signed-in account: pressing it switches to the account, unless it is the one in
// use; its menu button offers the other actions.
class AccountCard : public Refreshable<QAbstractButton> {
public:
    AccountCard(const UserAccount &account, bool active, QWidget *parent) : Refreshable<QAbstractButton>(parent) {
        setCursor(active ? Qt::ArrowCursor : Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(account.name);
        pressOnEnter(this);
        m_active = active;
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(200, 80); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override {
        const AppColors colors = AppThemeData(this).colors();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = colors.surface;
        if (!m_active && (underMouse() || hasFocus())) fill = tinted(colors.primary, 0.06, colors.surface);
        painter.setPen(QPen(hasFocus() ? colors.primary : colors.borderVariant, hasFocus() ? 2 : 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }
    void enterEvent(QEnterEvent *event) override {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    bool m_active = false;
};

} // namespace

AccountManagementSettingsScreen::AccountManagementSettingsScreen(std::shared_ptr<const Clock> clock, QWidget *parent)
    : Refreshable<QWidget>(parent), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {
    setObjectName(QStringLiteral("accountManagementSettingsScreen"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The header bar: the title and the sync chip.
    m_header = new QFrame(this);
    m_header->setObjectName(QStringLiteral("accountManagementHeader"));
    auto *headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(16, 12, 16, 12);
    headerRow->setSpacing(12);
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
    connect(m_offlineSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        runAction(handleUseOfflineDataToggle(on), QStringLiteral("Storing the offline-data switch"));
    });

    // Session information.
    m_sessionCard = card(content, "accountSessionCard", cardColumn, nullptr, kSessionInformation);
    cardColumn->setSpacing(8);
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
    m_refreshStats->setFocusPolicy(Qt::StrongFocus);
    offlineTitleRow->addWidget(offlineTitle, 1);
    offlineTitleRow->addWidget(m_refreshStats);
    cardColumn->addLayout(offlineTitleRow);
    connect(m_refreshStats, &QToolButton::clicked, this, [this] { handleRefreshStats(); });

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
        startDetached(
            [](QPointer<Router> router) -> QCoro::Task<void> {
                if (router) co_await router->push(kAddAccountLocation);
            }(Router::of(this)),
            QStringLiteral("Adding an account"));
    });

    setTabOrder(m_offlineSwitch, m_refreshStats);
    setTabOrder(m_refreshStats, m_syncNow);
    setTabOrder(m_syncNow, m_fullSync);

    m_sessionCard->hide();
    m_offlineCard->hide();
}

AccountManagementSettingsScreen::~AccountManagementSettingsScreen() = default;

QString AccountManagementSettingsScreen::formatDateTime(const QDateTime &time, const QDateTime &now) {
    const qint64 micros = time.msecsTo(now) * 1000;
    const qint64 minutes = micros / 60'000'000LL;
    const qint64 hours = micros / 3'600'000'000LL;
    const qint64 days = micros / 86'400'000'000LL;
    if (minutes < 1) return QStringLiteral("Just now");
    if (hours < 1) return QString::number(minutes) + QStringLiteral(" minutes ago");
    if (days < 1) return QString::number(hours) + QStringLiteral(" hours ago");
    if (days < 7) return QString::number(days) + QStringLiteral(" days ago");
    const QDate date = time.toLocalTime().date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

QString AccountManagementSettingsScreen::formatDateTime(const QDateTime &time) const {
    return formatDateTime(time, m_clock->now());
}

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
        situation.syncRunning = scheduler->isRunning() && scheduler->accountId() == situation.accountKey;
    } catch (...) {
        // Whatever could not be read counts as not running.
    }
    return situation;
}

void AccountManagementSettingsScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_started) return;
    m_started = true;
    ProviderContainer &container = ProviderContainer::of(this);
    container.listen(allAccountsProvider, this, [this] { buildAccountsList(); });
    container.listen(activeAccountProvider, this, [this] { buildAccountsList(); });
    container.listen(offlineDataStatsProvider, this, [this] { refreshStats(); });
    // The page may have taken its colours before it was in the window, and the accounts may have
    // loaded before the page listened: both again now (this also builds the accounts list).
    applyTheme();
    refresh();
    // The first frame is up before the store is opened and the switch read.
    QTimer::singleShot(0, this, [this] { startDetached(start(), QStringLiteral("Opening account management")); });
}

QCoro::Task<void> AccountManagementSettingsScreen::start() {
    const LifetimeGuard alive(this);
    loadUseOfflineData();
    QCoro::Task<void> opening = ensureOfflineModuleOpen();
    co_await std::move(opening);
    if (!alive) co_return;
    m_startEnded = true;
    refresh();
    Q_EMIT startEnded();
}

QCoro::Task<void> AccountManagementSettingsScreen::ensureOfflineModuleOpen() {
    const Situation situation = readSituation();
    if (!situation.accountKey || situation.openForThisAccount) co_return;
    // The container may go with the window while the store opens; the flow then ends quietly.
    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    try {
        QCoro::Task<void> starting = startOfflineForAccount(*container, *situation.accountKey);
        co_await std::move(starting);
        if (container) container->invalidate(offlineDataStatsProvider);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Failed to initialize offline module: ") +
                                  describeException(std::current_exception());
    }
}

void AccountManagementSettingsScreen::loadUseOfflineData() {
    m_useOfflineData = ProviderContainer::of(this).read(sessionManagerProvider)->getUseOfflineData();
    refresh();
}

QCoro::Task<void> AccountManagementSettingsScreen::handleUseOfflineDataToggle(bool value) {
    const LifetimeGuard alive(this);
    const std::shared_ptr<SessionManager> manager = ProviderContainer::of(this).read(sessionManagerProvider);
    // The switch shows the stored value, not the press, until the value is stored.
    refresh();
    QCoro::Task<void> storing = manager->setUseOfflineData(value);
    co_await std::move(storing);
    if (!alive) co_return;
    m_useOfflineData = value;
    refresh();
}

void AccountManagementSettingsScreen::handleRefreshStats() {
    ProviderContainer::of(this).invalidate(offlineDataStatsProvider);
    Q_EMIT actionEnded();
}

void AccountManagementSettingsScreen::showNoDatabase() {
    SnackBarOptions options;
    options.text = kNoDatabase;
    options.kind = SnackBarKind::warning;
    options.icon = SnackBarIcon::error;
    options.duration = std::chrono::seconds(3);
    showSnackBar(this, options);
}

namespace {
void showProgress(QWidget *context, const QString &text) {
    // The progress replaces what is shown, so that the outcome, which replaces the progress, is
    // never queued behind an older message.
    hideCurrentSnackBar(context);
    SnackBarOptions options;
    options.text = text;
    options.background = AppThemeData(context).colors().primary;
    options.icon = SnackBarIcon::progress;
    options.duration = std::chrono::seconds(3600);
    showSnackBar(context, options);
}

void showOutcome(QWidget *context, const QString &text, bool success, std::chrono::milliseconds duration) {
    hideCurrentSnackBar(context);
    SnackBarOptions options;
    options.text = text;
    options.kind = success ? SnackBarKind::success : SnackBarKind::failure;
    options.icon = success ? SnackBarIcon::check : SnackBarIcon::error;
    if (success) options.duration = duration;
    showSnackBar(context, options);
}
} // namespace

QCoro::Task<void> AccountManagementSettingsScreen::handleManualSync() {
    if (m_manualSyncRunning) co_return;
    const LifetimeGuard alive(this);
    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    if (!container->read(offlineModuleProvider)->currentAccountId()) {
        showNoDatabase();
        co_return;
    }
    m_manualSyncRunning = true;
    refreshSyncButtons();
    QString failure;
    try {
        const std::shared_ptr<SyncModule> sync = readSyncModule(*container);
        showProgress(this, kSyncing);
        // The run record of the cycle says how it went: syncNow ends normally also when the back
        // office was unreachable or another cycle held the account.
        const std::shared_ptr<SyncScheduler> scheduler = sync->scheduler();
        QCoro::Task<void> syncing = sync->syncNow();
        co_await std::move(syncing);
        if (container) container->invalidate(offlineDataStatsProvider);
        const std::optional<SyncContext> record = scheduler->engine()->lastContext();
        if (!record) failure = QStringLiteral("Sync did not run");
        else if (!record->success) failure = record->error.value_or(QStringLiteral("Sync failed"));
    } catch (...) {
        failure = settingsFailureText(std::current_exception());
    }
    if (!alive) co_return;
    if (failure.isNull()) showOutcome(this, kSyncDone, true, std::chrono::seconds(2));
    else showOutcome(this, kSyncFailed + failure, false, {});
    m_manualSyncRunning = false;
    refresh();
}

QCoro::Task<void> AccountManagementSettingsScreen::handleFullSync() {
    if (m_manualSyncRunning || m_fullSyncRunning) co_return;
    const LifetimeGuard alive(this);
    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    if (!container->read(offlineModuleProvider)->currentAccountId()) {
        showNoDatabase();
        co_return;
    }
    ConfirmDialogOptions question;
    question.title = kFullSync;
    question.message = kFullSyncQuestion;
    question.cancelText = kCancelVi;
    question.confirmText = kFullSyncConfirm;
    question.destructive = true;
    QCoro::Task<bool> asking = showConfirmDialog(this, question);
    const bool confirmed = co_await std::move(asking);
    if (!alive || !confirmed || m_manualSyncRunning || m_fullSyncRunning || !container) co_return;

    m_fullSyncRunning = true;
    refreshSyncButtons();
    QString failure;
    try {
        const std::optional<QString> key = readSituation().accountKey;
        if (!key) throw PlainError(kNoAccountKey);
        showProgress(this, kFullSyncing);
        const std::shared_ptr<SyncModule> sync = readSyncModule(*container);
        QCoro::Task<void> resyncing = sync->fullResync(*key);
        co_await std::move(resyncing);
        if (container) container->invalidate(offlineDataStatsProvider);
    } catch (...) {
        failure = settingsFailureText(std::current_exception());
    }
    if (!alive) co_return;
    if (failure.isNull()) showOutcome(this, kFullSyncDone, true, std::chrono::seconds(3));
    else showOutcome(this, kFullSyncFailed + failure, false, {});
    m_fullSyncRunning = false;
    refresh();
}

QCoro::Task<void> AccountManagementSettingsScreen::setActiveAccount(UserAccount account) {
    const LifetimeGuard alive(this);
    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    const std::shared_ptr<SessionManager> manager = container->read(sessionManagerProvider);
    QString failure;
    bool shown = false;
    try {
        QCoro::Task<void> switching = manager->setActiveAccount(account.id);
        co_await std::move(switching);
        shown = alive && isVisible();
        if (container) {
            container->invalidate(activeAccountProvider);
            container->invalidate(allAccountsProvider);
        }
    } catch (...) {
        failure = settingsFailureText(std::current_exception());
        shown = alive && isVisible();
    }
    if (!alive || !shown) co_return;
    if (failure.isNull()) showSnackBar(this, QStringLiteral("Switched to ") + account.name);
    else showSnackBar(this, QStringLiteral("Failed to switch account: ") + failure, SnackBarKind::failure);
}

QCoro::Task<void> AccountManagementSettingsScreen::showAccountDetails(UserAccount account) {
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("accountDetailsDialog"));
    const AppColors colors = AppThemeData(this).colors();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto *title = label(QStringLiteral("Account Details"), content, "accountDetailsTitle");
    title->setFont(withWeight(title->font(), QFont::DemiBold, 18));
    column->addWidget(title);
    const auto row = [&](const QString &caption, const QString &value, const QString &name) {
        QLabel *valueLabel = nullptr;
        column->addWidget(infoRow(content, caption, valueLabel, name));
        valueLabel->setText(value);
    };
    row(QStringLiteral("ID:"), account.id, QStringLiteral("accountDetailsId"));
    row(QStringLiteral("Name:"), account.name, QStringLiteral("accountDetailsName"));
    row(QStringLiteral("Email:"), account.mail.value_or(QString()), QStringLiteral("accountDetailsEmail"));
    row(QStringLiteral("Active:"), account.isActive ? QStringLiteral("Yes") : QStringLiteral("No"),
        QStringLiteral("accountDetailsActive"));
    if (account.lastActive)
        row(QStringLiteral("Last Active:"), formatDateTime(*account.lastActive),
            QStringLiteral("accountDetailsLastActive"));
    for (QLabel *l : content->findChildren<QLabel *>()) setTextColor(l, colors.textPrimary);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *close = new QPushButton(QStringLiteral("Close"), content);
    close->setObjectName(QStringLiteral("accountDetailsClose"));
    close->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    pressOnEnter(close);
    buttons->addWidget(close);
    column->addLayout(buttons);
    connect(close, &QPushButton::clicked, content, [content] { closeModal(content); });
    DialogOptions options;
    options.maxWidth = 440;
    QCoro::Task<QVariant> shown = showDialog(this, content, options);
    co_await std::move(shown);
}

QCoro::Task<void> AccountManagementSettingsScreen::confirmRemoveAccount(UserAccount account, bool isActive) {
    const LifetimeGuard alive(this);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("removeAccountDialog"));
    const AppColors colors = AppThemeData(this).colors();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *title = label(QStringLiteral("Remove Account"), content, "removeAccountTitle");
    title->setFont(withWeight(title->font(), QFont::DemiBold, 18));
    auto *message = label(QStringLiteral("Are you sure you want to remove ") + account.name + QStringLiteral("?"),
                          content, "removeAccountMessage");
    message->setWordWrap(true);
    for (QLabel *l : {title, message}) setTextColor(l, colors.textPrimary);
    column->addWidget(title);
    column->addWidget(message);
    if (isActive) {
        auto *warning = new QFrame(content);
        warning->setObjectName(QStringLiteral("removeAccountWarning"));
        const QColor box = tinted(kOrange, 0.12, colors.surface);
        warning->setStyleSheet(
            QStringLiteral("QFrame#removeAccountWarning { background: %1; border-radius: 8px; }").arg(cssColor(box)));
        auto *warningRow = new QHBoxLayout(warning);
        warningRow->setContentsMargins(12, 10, 12, 10);
        auto *icon = new StatusIcon(StatusIcon::Kind::warning, 20, warning);
        icon->setColor(readableOn(kOrange, box, 3));
        auto *text = label(QStringLiteral("This is your active account. You will be logged out."), warning,
                           "removeAccountWarningText");
        text->setWordWrap(true);
        setTextColor(text, readableOn(colors.textPrimary, box));
        warningRow->addWidget(icon, 0, Qt::AlignTop);
        warningRow->addWidget(text, 1);
        column->addWidget(warning);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), content);
    cancel->setObjectName(QStringLiteral("removeAccountCancel"));
    cancel->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    auto *remove = new QPushButton(QStringLiteral("Remove"), content);
    remove->setObjectName(QStringLiteral("removeAccountConfirm"));
    remove->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    remove->setStyleSheet(QStringLiteral("QPushButton#removeAccountConfirm { color: %1; font-weight: 600; }")
                              .arg(cssColor(readableOn(colors.error, colors.surface))));
    for (QPushButton *button : {cancel, remove}) {
        button->setCursor(Qt::PointingHandCursor);
        pressOnEnter(button);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, content, [content] { closeModal(content, false); });
    connect(remove, &QPushButton::clicked, content, [content] { closeModal(content, true); });
    DialogOptions options;
    options.maxWidth = 440;
    QCoro::Task<QVariant> asking = showDialog(this, content, options);
    const QVariant answer = co_await std::move(asking);
    if (!alive || !(answer.isValid() && answer.toBool())) co_return;

    const QPointer<ProviderContainer> container(&ProviderContainer::of(this));
    QString failure;
    bool shown = false;
    try {
        QCoro::Task<void> removing = removeAccountWithItsData(*container, account.id);
        co_await std::move(removing);
        // Whether the page was still shown when the removal ended: the rebuilt entries below may
        // take the router elsewhere at once.
        shown = alive && isVisible();
        if (container) {
            container->invalidate(allAccountsProvider);
            container->invalidate(activeAccountProvider);
        }
    } catch (...) {
        failure = settingsFailureText(std::current_exception());
        shown = alive && isVisible();
    }
    if (!alive || !shown) co_return;
    if (!failure.isNull()) {
        showSnackBar(this, QStringLiteral("Failed to remove account: ") + failure, SnackBarKind::failure);
        co_return;
    }
    showSnackBar(this, account.name + QStringLiteral(" removed"));
    if (isActive) {
        if (Router *router = Router::of(this)) router->go(AppPaths::login);
    }
}

void AccountManagementSettingsScreen::runAction(QCoro::Task<void> action, const QString &what) {
    startDetached(
        [](QPointer<AccountManagementSettingsScreen> page, QCoro::Task<void> work) -> QCoro::Task<void> {
            co_await std::move(work);
            if (page) Q_EMIT page->actionEnded();
        }(QPointer<AccountManagementSettingsScreen>(this), std::move(action)),
        what);
}

void AccountManagementSettingsScreen::refresh() {
    const Situation situation = readSituation();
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
    m_offlineCard->setVisible(situation.openForThisAccount);
    refreshStats();
    refreshSyncButtons();
}

void AccountManagementSettingsScreen::themeSyncChip() {
    // In the colours of the theme of now: the chip is coloured again when the theme changes.
    const AppColors colors = AppThemeData(this).colors();
    const QColor chipColor = m_chip == SyncChip::on ? colors.primary : kGrey;
    const QColor chipBackground = tinted(chipColor, 0.10, colors.surface);
    const QColor chipText = readableOn(chipColor, chipBackground);
    // By its own sheet: a palette given the label is taken back by the theme's when it changes.
    m_chipText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(chipText)));
    m_chipIcon->setPixmap(syncIcon(chipText, 16, m_chip != SyncChip::on).pixmap(16, 16));
    m_chipFrame->setStyleSheet(
        QStringLiteral("QFrame#accountManagementSyncChip { background: %1; border-radius: 12px; }")
            .arg(cssColor(chipBackground)));
}

void AccountManagementSettingsScreen::refreshStats() {
    if (!m_offlineCard->isVisibleTo(this)) return;
    const AsyncValue<OfflineDataStats> stats = ProviderContainer::of(this).read(offlineDataStatsProvider);
    if (stats.hasError()) m_stats->setCurrentIndex(1);
    else if (!stats.hasValue()) m_stats->setCurrentIndex(0);
    else {
        m_productCount->setText(QString::number(stats.value().productCount));
        m_customerCount->setText(QString::number(stats.value().customerCount));
        m_stats->setCurrentIndex(2);
    }
}

void AccountManagementSettingsScreen::refreshSyncButtons() {
    const bool busy = m_manualSyncRunning || m_fullSyncRunning;
    m_syncNow->setText(m_manualSyncRunning ? kSyncNowRunning : kSyncNow);
    m_fullSync->setText(m_fullSyncRunning ? kFullSyncRunning : kFullSync);
    m_syncNow->setEnabled(!busy);
    m_fullSync->setEnabled(!busy);
    m_syncNowSpinner->setVisible(m_manualSyncRunning);
    m_fullSyncSpinner->setVisible(m_fullSyncRunning);
    themeSyncButtons();
}

void AccountManagementSettingsScreen::themeSyncButtons() {
    const AppColors colors = AppThemeData(this).colors();
    // A theme's ink on its primary or warning colour may be too faint to read: darkened then.
    const QColor nowInk = readableOn(colors.onPrimary, colors.primary);
    const QColor fullInk = readableOn(colors.onWarning, colors.warning);
    m_syncNow->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(nowInk)));
    m_fullSync->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(fullInk)));
    m_syncNow->setIcon(m_manualSyncRunning ? QIcon() : syncIcon(nowInk, 18, false));
    m_fullSync->setIcon(m_fullSyncRunning ? QIcon() : twoArrowsIcon(fullInk, 18));
    m_syncNowSpinner->setColor(nowInk);
    m_fullSyncSpinner->setColor(fullInk);
    for (QPushButton *button : {m_syncNow, m_fullSync}) {
        ProgressSpinner *spinner = button == m_syncNow ? m_syncNowSpinner : m_fullSyncSpinner;
        spinner->move(12, (button->sizeHint().height() - 16) / 2);
    }
}

void AccountManagementSettingsScreen::buildAccountsList() {
    while (QLayoutItem *item = m_accountsLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) w->deleteLater();
        delete item;
    }
    m_accounts.clear();
    ProviderContainer &container = ProviderContainer::of(this);
    const AppColors colors = AppThemeData(this).colors();
    const auto centred = [this](QWidget *w) { m_accountsLayout->addWidget(w, 0, Qt::AlignHCenter); };
    const auto spinner = [&] {
        auto *s = new ProgressSpinner(28, m_accountsHost);
        s->setObjectName(QStringLiteral("accountsLoading"));
        centred(s);
    };
    const auto errorText = [&](const QString &text) {
        auto *icon = new StatusIcon(StatusIcon::Kind::error, 48, m_accountsHost);
        icon->setColor(readableOn(colors.error, colors.background, 3));
        centred(icon);
        auto *l = label(text, m_accountsHost, "accountsError");
        l->setWordWrap(true);
        setTextColor(l, readableOn(colors.error, colors.background));
        centred(l);
    };

    const AsyncValue<QList<UserAccount>> accounts = container.read(allAccountsProvider);
    if (accounts.hasError() && !accounts.hasValue()) {
        errorText(QStringLiteral("Error: ") + settingsFailureText(accounts.error()));
        return;
    }
    if (!accounts.hasValue()) return spinner();
    const AsyncValue<std::optional<UserAccount>> active = container.read(activeAccountProvider);
    if (active.hasError() && !active.hasValue()) return errorText(QStringLiteral("Error loading active account"));
    if (!active.hasValue()) return spinner();

    m_accounts = accounts.value();
    if (m_accounts.isEmpty()) {
        auto *icon = new QLabel(m_accountsHost);
        icon->setObjectName(QStringLiteral("accountsEmptyIcon"));
        icon->setPixmap(drawnIcon(DrawnIcon::people, kGrey, 64).pixmap(64, 64));
        centred(icon);
        auto *title = label(kNoAccounts, m_accountsHost, "accountsEmptyTitle");
        title->setFont(withWeight(title->font(), QFont::DemiBold, 16));
        centred(title);
        auto *hint = label(kNoAccountsHint, m_accountsHost, "accountsEmptyHint");
        setTextColor(hint, colors.textSecondary);
        centred(hint);
        return;
    }
    const std::optional<QString> activeId = active.value() ? std::optional<QString>(active.value()->id) : std::nullopt;
    for (int i = 0; i < m_accounts.size(); ++i)
        m_accountsLayout->addWidget(buildAccountCard(m_accounts.at(i), m_accounts.at(i).id == activeId, i));
}

QWidget *AccountManagementSettingsScreen::buildAccountCard(const UserAccount &account, bool isActive, int index) {
    const AppColors colors = AppThemeData(this).colors();
    auto *cardButton = new AccountCard(account, isActive, m_accountsHost);
    cardButton->setObjectName(QStringLiteral("accountCard_%1").arg(index));
    auto *row = new QHBoxLayout(cardButton);
    row->setContentsMargins(16, 12, 8, 12);
    row->setSpacing(16);
    auto *avatar = new AccountAvatar(account, isActive, cardButton);
    avatar->setObjectName(QStringLiteral("accountAvatar_%1").arg(index));
    avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(avatar, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto *name = new ElidedLabel(cardButton);
    name->setObjectName(QStringLiteral("accountName_%1").arg(index));
    name->setText(account.name);
    name->setFont(withWeight(name->font(), isActive ? QFont::Bold : QFont::Normal, 16));
    setTextColor(name, colors.textPrimary);
    texts->addWidget(name);
    if (isActive) {
        auto *badge = label(QStringLiteral("Active"), cardButton);
        badge->setObjectName(QStringLiteral("accountActiveBadge_%1").arg(index));
        const QColor badgeBackground = tinted(kGreen, 0.15, colors.surface);
        badge->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; border-radius: 4px; padding: 2px 8px; "
                                            "font-size: 12px; font-weight: 600; }")
                                 .arg(cssColor(badgeBackground), cssColor(readableOn(kGreen, badgeBackground))));
        texts->addWidget(badge, 0, Qt::AlignLeft);
    }
    if (account.lastActive) {
        auto *last = new ElidedLabel(cardButton);
        last->setObjectName(QStringLiteral("accountLastActive_%1").arg(index));
        last->setText(QStringLiteral("Last active: ") + formatDateTime(*account.lastActive));
        QFont small = last->font();
        small.setPixelSize(12);
        last->setFont(small);
        setTextColor(last, colors.textSecondary);
        texts->addWidget(last);
    }
    for (int i = 0; i < texts->count(); ++i)
        if (QWidget *w = texts->itemAt(i)->widget()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addLayout(texts, 1);

    auto *more = new QToolButton(cardButton);
    more->setObjectName(QStringLiteral("accountMenuButton_%1").arg(index));
    more->setIcon(moreIcon(colors.textSecondary, 20));
    more->setIconSize(QSize(20, 20));
    more->setToolTip(QStringLiteral("Account actions"));
    more->setAccessibleName(QStringLiteral("Account actions: ") + account.name);
    more->setCursor(Qt::PointingHandCursor);
    more->setFocusPolicy(Qt::StrongFocus);
    setOpensMenu(more);
    auto *menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("accountMenu_%1").arg(index));
    if (!isActive) {
        QAction *activate = menu->addAction(QStringLiteral("Set as Active"));
        activate->setObjectName(QStringLiteral("accountSetActive"));
        connect(activate, &QAction::triggered, this,
                [this, account] { runAction(setActiveAccount(account), QStringLiteral("Switching accounts")); });
    }
    QAction *details = menu->addAction(QStringLiteral("View Details"));
    details->setObjectName(QStringLiteral("accountViewDetails"));
    connect(details, &QAction::triggered, this,
            [this, account] { runAction(showAccountDetails(account), QStringLiteral("Account details")); });
    QAction *remove = menu->addAction(deleteIcon(readableOn(colors.error, colors.surface), 18),
                                      QStringLiteral("Remove"));
    remove->setObjectName(QStringLiteral("accountRemove"));
    connect(remove, &QAction::triggered, this, [this, account, isActive] {
        runAction(confirmRemoveAccount(account, isActive), QStringLiteral("Removing an account"));
    });
    connect(more, &QToolButton::clicked, menu, [more, menu] {
        popupMenuFrom(more, menu, more->mapToGlobal(QPoint(more->width() - menu->sizeHint().width(), more->height())));
    });
    row->addWidget(more, 0, Qt::AlignVCenter);

    if (!isActive)
        connect(cardButton, &QAbstractButton::clicked, this,
                [this, account] { runAction(setActiveAccount(account), QStringLiteral("Switching accounts")); });
    return cardButton;
}

void AccountManagementSettingsScreen::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    m_syncRow->setDirection(width() < 600 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void AccountManagementSettingsScreen::retranslate() {
    m_title->setText(localizedText(this, texts::settings::kAccountManagement));
    m_title->setAccessibleName(m_title->text());
}

void AccountManagementSettingsScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background);
    // Every role of a set palette is kept: the texts take this theme's ink, not the one the page
    // was built with.
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    palette.setColor(QPalette::Text, colors.textPrimary);
    setPalette(palette);
    m_header->setStyleSheet(
        QStringLiteral("QFrame#accountManagementHeader { background: %1; border-bottom: 1px solid %2; }")
            .arg(cssColor(colors.surface), cssColor(colors.divider)));
    setTextColor(m_title, colors.textPrimary);
    m_refreshStats->setIcon(drawnIcon(DrawnIcon::refresh, colors.textSecondary, 20));
    themeSyncChip();
    themeSyncButtons();
    const QColor addInk = readableOn(colors.onPrimary, colors.primary);
    m_addAccount->setStyleSheet(QStringLiteral("QPushButton { color: %1; }").arg(cssColor(addInk)));
    m_addAccount->setIcon(plusIcon(addInk, 20));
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
    errorIcon->setColor(readableOn(colors.error, colors.surface, 3));
    setTextColor(findChild<QLabel *>(QStringLiteral("offlineStatsError")), readableOn(colors.error, colors.surface));
    m_offlineSwitch->setOnColor(colors.primary);
    // The account cards take their colours when built.
    if (m_started) buildAccountsList();
}

} // namespace qev
