/*
 * Draws the home page as a stack that shows a spinner, an error or the dashboard, picked afresh by
 * showState from two watched values: the active account and the overview controller's state. The
 * constructor, both watchers, a language change and a show event all lead to showState, so the
 * page's rules sit in one place. The retry button, the round button, the pull gesture and the
 * dashboard's own retry go through onRefresh, which either renews the period or reloads the
 * current one. The first snapshot builds the dashboard, so m_dashboard is null until then.
 */
#include "features/home/presentation/screens/home_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/chart_slot.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/account/account_providers.h"
#include "core/exceptions/failure_text.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"
#include "features/home/presentation/widgets/overview_dashboard_model.h"
#include "features/home/presentation/widgets/overview_desktop_dashboard.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/layout_texts.h"
#include "localization/texts/overview_texts.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// Both sides of the window hold at least this much for the floating button to show.
bool isCompact(const QWidget *w) {
    // The window is measured, not the page, so a bar that narrows only the page does not hide the
    // button. A window of 1000 by 580 is compact, one of 600 by 600 is not.
    const QWidget *window = w->window();
    return std::min(window->width(), window->height()) < HomeScreen::kCompactBelow;
}

} // namespace

// Builds the widgets first and listens last: showState uses both pages, the retry button and the
// refresh button without null checks, so it must not run before they exist.
HomeScreen::HomeScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(&container) {
    setObjectName(QStringLiteral("HomeScreen"));
    m_stack = new QStackedLayout(this);
    m_stack->setStackingMode(QStackedLayout::StackOne);

    m_loadingPage = listPage(QStringLiteral("homeLoading"));
    {
        auto *content = m_loadingPage->widget();
        auto *v = new QVBoxLayout(content);
        auto *spinner = new ProgressSpinner(36, content);
        spinner->setObjectName(QStringLiteral("homeLoadingSpinner"));
        v->addStretch(1);
        v->addWidget(spinner, 0, Qt::AlignCenter);
        v->addStretch(1);
    }
    m_errorPage = listPage(QStringLiteral("homeError"));
    {
        auto *content = m_errorPage->widget();
        auto *v = new QVBoxLayout(content);
        v->setContentsMargins(24, 24, 24, 24);
        v->setSpacing(12);
        v->addStretch(1);
        m_errorIcon = new QLabel(content);
        m_errorIcon->setObjectName(QStringLiteral("homeErrorIcon"));
        hideFromAccessibility(m_errorIcon); // the message under it says what failed
        m_errorIcon->setFixedSize(48, 48);
        v->addWidget(m_errorIcon, 0, Qt::AlignCenter);
        m_errorText = new QLabel(content);
        m_errorText->setObjectName(QStringLiteral("homeErrorText"));
        m_errorText->setAlignment(Qt::AlignCenter);
        m_errorText->setWordWrap(true);
        v->addWidget(m_errorText);
        m_retry = new QPushButton(content);
        m_retry->setObjectName(QStringLiteral("homeRetry"));
        m_retry->setCursor(Qt::PointingHandCursor);
        connect(m_retry, &QPushButton::clicked, this,
                [this] { startDetached(onRefresh(), QStringLiteral("overview refresh")); });
        v->addWidget(m_retry, 0, Qt::AlignCenter);
        v->addStretch(2);
    }
    m_stack->addWidget(m_loadingPage);
    m_stack->addWidget(m_errorPage);
    // The dashboard brings its own scroll area and gets the same gesture in ensureDashboard.
    for (QScrollArea *area : {m_loadingPage, m_errorPage}) addPullToRefresh(area);

    m_refreshButton = new QToolButton(this);
    m_refreshButton->setObjectName(QStringLiteral("homeRefreshButton"));
    // It floats over the page's corner.
    layoutintent::markOverlay(m_refreshButton);
    m_refreshButton->setFixedSize(56, 56);
    m_refreshButton->setIconSize(QSize(24, 24));
    m_refreshButton->setCursor(Qt::PointingHandCursor);
    m_refreshSpinner = new ProgressSpinner(20, m_refreshButton);
    m_refreshSpinner->setObjectName(QStringLiteral("homeRefreshSpinner"));
    // Centres the 20 px spinner in the 56 px button: (56 - 20) / 2 = 18.
    m_refreshSpinner->move(18, 18);
    m_refreshSpinner->hide();
    connect(m_refreshButton, &QToolButton::clicked, this,
            [this] { startDetached(onRefresh(), QStringLiteral("overview refresh")); });

    container.listen(overviewControllerProvider, this, [this] { showState(); });
    // Another account changes what may be shown and also calls for the offline hook again, hence
    // the second step.
    container.listen(activeAccountProvider, this, [this] {
        showState();
        scheduleOfflineHook();
    });
    showState();
    retranslate();
}

HomeScreen::~HomeScreen() = default;

// The content widget starts without a parent; setWidget hands it to the scroll area, which then
// owns it. Callers reach it through widget() to lay out what goes inside.
QScrollArea *HomeScreen::listPage(const QString &objectName) {
    auto *area = new QScrollArea(this);
    area->setObjectName(objectName);
    nameForReaders(area, texts::layout::kOverview);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);
    // The page's own background shows through.
    area->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget();
    content->setObjectName(objectName + QStringLiteral("Content"));
    // The selector names this one widget, so the labels and the button inside do not take on the
    // transparent background.
    content->setStyleSheet(QStringLiteral("#%1 { background: transparent; }").arg(content->objectName()));
    area->setWidget(content);
    return area;
}

void HomeScreen::addPullToRefresh(QScrollArea *area) {
    new PullToRefresh(
        area, [this]() -> QCoro::Task<void> { return onRefresh(); }, this);
}

// Made with the first snapshot, so that the charts module is opened only once there is something
// to draw.
OverviewDesktopDashboard *HomeScreen::ensureDashboard() {
    // Later calls return the same dashboard, so showState can call this on each run without
    // stacking a second one.
    if (m_dashboard) return m_dashboard;
    OverviewDesktopDashboard::Handlers handlers;
    // The period is read at the tap, so a period changed since the dashboard was drawn counts.
    handlers.onSales = [this] {
        if (!m_container) return;
        const OverviewDateRange range = m_container->read(overviewDateRangeProvider)->state();
        push(overviewSalesHistoryLocation(range));
    };
    handlers.onOpenOrders = [this] { push(QStringLiteral("/unpaid-orders")); };
    handlers.onRetry = [this] { startDetached(onRefresh(), QStringLiteral("overview refresh")); };
    // The container is used without a check because showState, the caller, has already returned if
    // it is gone. The handlers may hold the page's pointer: the dashboard is its child and goes
    // with it.
    m_dashboard = new OverviewDesktopDashboard(*m_container, *m_container->read(chartModuleProvider),
                                               std::move(handlers), this);
    m_stack->addWidget(m_dashboard);
    addPullToRefresh(m_dashboard->scrollArea());
    // A child made later lies above its older siblings, so the new dashboard would otherwise cover
    // the floating button.
    m_refreshButton->raise();
    return m_dashboard;
}

// Opens a route and returns at once; a page that finds no router does nothing.
void HomeScreen::push(const QString &location) {
    Router *router = Router::of(this);
    if (!router) return;
    // The lambda captures nothing and takes the task as a parameter, so the task lives in the
    // coroutine's own frame until it completes. Its result is dropped.
    startDetached(
        [](QCoro::Task<QVariant> closed) -> QCoro::Task<void> { co_await std::move(closed); }(router->push(location)),
        location);
}

// The order of the branches is their precedence: a failed account, an account still loading
// without a value, a snapshot, then a failed load; anything else leaves the loading page. A
// snapshot whose reload failed therefore still shows the dashboard.
void HomeScreen::showState() {
    if (!m_container) return;
    // A page built before its window: the dashboard's state is read once shown.
    const AsyncValue<std::optional<UserAccount>> account = m_container->read(activeAccountProvider);
    const std::shared_ptr<OverviewController> controller = m_container->read(overviewControllerProvider);
    const AsyncValue<OverviewSnapshot> &state = controller->state();
    // Kept in a member because applyTheme needs it outside this method.
    m_busy = state.isLoading();
    QWidget *shown = m_loadingPage;
    const bool vietnamese = isVietnamese(this);
    const QString failed = localizedText(this, texts::overview::kLoadFailed);
    // The retry button is hidden here because onRefresh works on the overview, not on the account.
    // The failed-load branch below has to show it again, as both share one page.
    if (account.hasError() && !account.isLoading()) {
        m_errorText->setText(failureSentence(failed, account.error(), vietnamese));
        m_retry->hide();
        shown = m_errorPage;
    } else if (account.isLoading() && !account.hasValue()) {
        shown = m_loadingPage;
    } else if (state.hasValue()) {
        // A reload that failed keeps the figures shown, under the failure's line.
        ensureDashboard()->setSnapshot(state.value());
        // While a new load runs, null is passed as well, so the earlier failure is not reported
        // during the next attempt.
        m_dashboard->setLoadFailure(state.hasError() && !state.isLoading() ? state.error() : nullptr);
        shown = m_dashboard;
    } else if (state.hasError() && !state.isLoading()) {
        m_errorText->setText(failureSentence(failed, state.error(), vietnamese));
        m_retry->show();
        shown = m_errorPage;
    }
    m_stack->setCurrentWidget(shown);
    m_refreshButton->setEnabled(!m_busy);
    m_refreshSpinner->setVisible(m_busy);
    const QColor onButton = AppThemeData(this).colors().onPrimary;
    m_refreshSpinner->setColor(onButton);
    // The spinner sits where the icon is drawn, so the icon is taken away during a load.
    m_refreshButton->setIcon(m_busy ? QIcon() : drawnIcon(DrawnIcon::refresh, onButton, 24));
    placeRefreshButton();
}

// A renewed period ends the refresh at once, before its figures arrive; calling refresh() as well
// would ask for the same figures twice.
QCoro::Task<void> HomeScreen::onRefresh() {
    if (!m_container) co_return;
    // Past midnight "today" is the new day: the renewed period loads by itself.
    if (renewOverviewPeriod(*m_container)) co_return;
    // The controller outlives this page; its load ends without it.
    const std::shared_ptr<OverviewController> controller = m_container->read(overviewControllerProvider);
    // The local shared pointer keeps the controller alive during the wait, and no member is used
    // afterwards, so the page may be destroyed meanwhile.
    co_await controller->refresh();
}

// On a page of 800 by 700 the button lands at (724, 624) and the dashboard keeps 56 + 20 = 76 px
// clear. That room is set before the early return, so hiding the button gives it back as 0.
void HomeScreen::placeRefreshButton() {
    const bool show = !isCompact(this);
    m_refreshButton->setVisible(show);
    constexpr int kInset = 20;
    // The panels keep clear of the button's band.
    if (m_dashboard) m_dashboard->setButtonRoom(show ? m_refreshButton->width() + kInset : 0);
    if (!show) return;
    m_refreshButton->move(width() - m_refreshButton->width() - kInset, height() - m_refreshButton->height() - kInset);
    m_refreshButton->raise();
}

// The zero timer lets the current event finish first. Visibility is tested when it fires, so a
// page hidden in between opens nothing, and a destroyed page drops the call.
void HomeScreen::scheduleOfflineHook() {
    QTimer::singleShot(0, this, [this] {
        if (!m_container || !isVisible()) return;
        startDetached(m_offline.ensureOpen(*m_container), QStringLiteral("offline store of the home screen"));
    });
}

// showState builds the failure sentences in the current language, so it has to run again after a
// change.
void HomeScreen::retranslate() {
    const QString tip = localizedText(this, texts::overview::kRefresh);
    m_refreshButton->setToolTip(tip);
    m_refreshButton->setAccessibleName(tip);
    const QString retry = localizedText(this, texts::layout::kRetry);
    m_retry->setText(retry);
    m_retry->setAccessibleName(retry);
    showState();
    scheduleOfflineHook();
}

void HomeScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_errorIcon->setPixmap(drawnIcon(DrawnIcon::close, colors.error, 48).pixmap(48, 48));
    QPalette errorPalette = m_errorText->palette();
    errorPalette.setColor(QPalette::WindowText, colors.textPrimary);
    m_errorText->setPalette(errorPalette);
    m_refreshButton->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; border: none; border-radius: 16px; }"
                       "QToolButton:disabled { background: %2; }"
                       "QToolButton:focus { border: 2px solid %3; }")
            .arg(colors.primary.name(), colors.primary.lighter(130).name(), colors.onPrimaryContainer.name()));
    // No member holds the loading spinner; it is found by its object name, which must match the
    // one set in the constructor.
    for (ProgressSpinner *spinner : findChildren<ProgressSpinner *>(QStringLiteral("homeLoadingSpinner")))
        spinner->setColor(colors.primary);
    m_refreshSpinner->setColor(colors.onPrimary);
    // During a load the icon is blank, and showState draws it in the current colour once the load
    // ends.
    if (!m_busy) m_refreshButton->setIcon(drawnIcon(DrawnIcon::refresh, colors.onPrimary, 24));
    update();
}

// The button is in no layout, so it has to be moved by hand at each resize.
void HomeScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeRefreshButton();
}

// The offline hook does nothing while the page is hidden, so showing the page must schedule it
// again.
void HomeScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    showState();
    scheduleOfflineHook();
}

// The loading and error pages leave their backgrounds clear, so this fill is what shows behind
// them.
void HomeScreen::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), AppThemeData(this).colors().scaffoldBackground);
}

} // namespace qev
