/*
 * Builds the invoice page of one store and keeps its two tabs in step with a search state that
 * other pages may change too. A submitted text or a retry starts a search on the shared
 * controller; its stateChanged signal leads back to showState, which hands invoices and figures to
 * the tabs only when the state's dates are this page's. The constructor must create the widgets
 * before it attaches the controller, since attaching already shows the state. Dialogs are awaited
 * in coroutines that can outlast the page, so these hold a guarded pointer to it.
 */
#include "features/sales_history/presentation/screens/invoice_hub_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/back_keys.h"
#include "common_widgets/chart_slot.h"
#include "common_widgets/drawn_icon.h"
#include "core/exceptions/failure_text.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/thread_pool_work.h"
#include "features/reports/presentation/widgets/report_date_filter_dialog.h"
#include "features/sales_history/domain/services/invoice_report_figures.h"
#include "features/sales_history/domain/services/sales_history_dates.h"
#include "features/sales_history/presentation/controllers/invoice_lookup_controller.h"
#include "features/sales_history/presentation/providers/invoice_providers.h"
#include "features/sales_history/presentation/widgets/invoice_detail_dialog.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "features/sales_history/presentation/widgets/sales_history_frames.h"
#include "features/sales_history/presentation/widgets/sales_history_texts.h"
#include "localization/is_vietnamese.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev::saleshistory {

namespace {

namespace t = texts::saleshistory;

} // namespace

// m_to is the start of the last day, not its end: for 1 to 3 May the controller gets the first
// instants of 1 May and of 3 May, and for a single day both dates are equal.
InvoiceHubScreen::InvoiceHubScreen(ProviderContainer &container, QString accountKey, qint64 storeId, QDate start,
                                   QDate end, InvoiceHubPlace place, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(&container), m_accountKey(std::move(accountKey)), m_storeId(storeId),
      m_start(start), m_end(end), m_from(start.startOfDay()), m_to(end.startOfDay()), m_place(place) {
    setObjectName(QStringLiteral("InvoiceHubScreen"));

    m_page = new QWidget();
    m_page->setObjectName(QStringLiteral("invoiceHubPage"));
    auto *column = new QVBoxLayout(m_page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header: back arrow, title and range.
    auto *header = new QHBoxLayout();
    header->setContentsMargins(12, 8, 16, 8);
    header->setSpacing(8);
    m_back = new QToolButton(m_page);
    m_back->setObjectName(QStringLiteral("invoiceHubBack"));
    m_back->setFixedSize(44, 44);
    m_back->setIconSize(QSize(24, 24));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setAutoRaise(true);
    connect(m_back, &QToolButton::clicked, this, [this] { exitHub(); });
    header->addWidget(m_back, 0, Qt::AlignVCenter);
    auto *titles = new QVBoxLayout();
    titles->setSpacing(2);
    m_title = new QLabel(m_page);
    m_title->setObjectName(QStringLiteral("invoiceHubTitle"));
    m_subtitle = new QLabel(m_page);
    m_subtitle->setObjectName(QStringLiteral("invoiceHubSubtitle"));
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    header->addLayout(titles, 1);
    // An empty widget as wide as the back arrow, so that the centred mobile title is balanced on
    // both sides. applyDeviceType hides it on wider layouts, where the title is left-aligned.
    m_backBalance = new QWidget(m_page);
    m_backBalance->setFixedSize(44, 44);
    hideFromAccessibility(m_backBalance);
    header->addWidget(m_backBalance);
    column->addLayout(header);
    m_dividers << salesHistoryDivider(m_page);
    column->addWidget(m_dividers.last());

    // The tabs and the date button.
    auto *tabRow = new QHBoxLayout();
    tabRow->setContentsMargins(8, 0, 16, 0);
    tabRow->setSpacing(8);
    m_tabs = new QTabBar(m_page);
    m_tabs->setObjectName(QStringLiteral("invoiceHubTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(false);
    // The tabs start without text and retranslate names them by index: 0 is the report, 1 the
    // search. The pages must be added in the same order, since the tab index is used as the page
    // index.
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_tabs->setCursor(Qt::PointingHandCursor);
    tabRow->addWidget(m_tabs, 0, Qt::AlignBottom);
    tabRow->addStretch(1);
    m_dateIcon = new QToolButton(m_page);
    m_dateIcon->setObjectName(QStringLiteral("invoiceHubDateIcon"));
    m_dateIcon->setFixedSize(44, 44);
    m_dateIcon->setIconSize(QSize(22, 22));
    m_dateIcon->setCursor(Qt::PointingHandCursor);
    m_dateButton = new QPushButton(m_page);
    m_dateButton->setObjectName(QStringLiteral("invoiceHubDateButton"));
    m_dateButton->setMinimumHeight(40);
    m_dateButton->setIconSize(QSize(18, 18));
    m_dateButton->setCursor(Qt::PointingHandCursor);
    pressOnEnter(m_dateButton);
    // Both buttons open the same dialog, and applyDeviceType shows one of them at a time: the icon
    // on mobile, the button otherwise. The casts give the braced list a single element type.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(m_dateIcon), static_cast<QAbstractButton *>(m_dateButton)}) {
        connect(button, &QAbstractButton::clicked, this,
                [this] { startDetached(openDateFilter(), QStringLiteral("invoice hub date filter")); });
        tabRow->addWidget(button, 0, Qt::AlignVCenter);
    }
    column->addLayout(tabRow);
    m_dividers << salesHistoryDivider(m_page);
    column->addWidget(m_dividers.last());

    // The two tab pages.
    m_pages = new QStackedWidget(m_page);
    m_reportTab = new InvoiceReportTab(*container.read(chartModuleProvider), m_pages);
    m_lookupTab = new InvoiceLookupTab(m_pages);
    m_pages->addWidget(m_reportTab);
    m_pages->addWidget(m_lookupTab);
    column->addWidget(m_pages, 1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_pages->setCurrentIndex(index);
        for (int i = 0; i < m_pages->count(); ++i) m_pages->widget(i)->setVisible(i == index);
    });
    // The first tab added to a QTabBar becomes current by itself, so this call changes nothing and
    // emits no signal. The search page is therefore hidden by hand on the next line.
    m_tabs->setCurrentIndex(0);
    m_lookupTab->setVisible(false);
    connect(m_lookupTab, &InvoiceLookupTab::searchSubmitted, this, [this](const QString &text) { submitSearch(text); });
    connect(m_lookupTab, &InvoiceLookupTab::retryRequested, this, [this] { retrySearch(); });
    connect(m_reportTab, &InvoiceReportTab::retryRequested, this, [this] { retrySearch(); });
    connect(m_lookupTab, &InvoiceLookupTab::invoiceOpened, this,
            [this](const QString &id) { startDetached(openDetail(id), QStringLiteral("invoice detail")); });

    // m_page was made without a parent; it goes into the surface and the surface into the frame,
    // which leaves the frame as the only widget of the outer layout.
    m_surface = new SalesHistoryContentSurface(m_page);
    m_frame = new SalesHistoryPageFrame(m_surface, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    m_backKeys = new BackKeys(this, [this] { exitHub(); });
    // Focus runs from the back arrow over the tabs to the date control. Both date buttons are in
    // the chain because Qt passes over the hidden one.
    setTabOrder(m_back, m_tabs);
    setTabOrder(m_tabs, m_dateIcon);
    setTabOrder(m_dateIcon, m_dateButton);

    // The tabs get the start date before attachController, which already calls showState and so
    // reaches both of them.
    m_reportTab->setStartDate(m_start);
    m_lookupTab->setStartDate(m_start);

    attachController();
    // When the provider reports a change, the controller is fetched again; attachController
    // returns early if it is still the same one.
    container.listen(invoiceLookupControllerProvider(InvoiceLookupParams{m_accountKey, m_storeId}), this,
                     [this] { attachController(); });
    // The first search waits for the page's first frame.
    m_initialSearchScheduled = true;
    // The page is the timer's context object, so a page destroyed before the event loop gets here
    // starts no search. Until then showsOwnRange is false and the tabs show progress.
    QTimer::singleShot(0, this, [this] { runInitialSearch(); });
    // m_typeApplied is still false, so this first call cannot return early and also gives the page
    // its first theme.
    applyDeviceType();
    retranslate();
    showState();
}

InvoiceHubScreen::~InvoiceHubScreen() = default;

QString InvoiceHubScreen::subtitle() const { return salesHistorySubtitle(SalesHistoryRange{m_start, m_end}); }

// A state with matching dates still counts as foreign until this page has begun a search of its
// own. Both dates must match: for a page over 1 to 3 May, a state of 1 to 2 May fails on toDate.
// An unset date in the state equals no set date, so a state without dates is foreign too.
bool InvoiceHubScreen::showsOwnRange() const {
    if (!m_controller || !m_initialSearchRun) return false;
    const InvoiceLookupState &s = m_controller->state();
    return s.fromDate == m_from && s.toDate == m_to;
}

// Takes the controller the provider holds now and follows its state. The shared pointer keeps that
// controller alive for this page until another one replaces it.
void InvoiceHubScreen::attachController() {
    if (!m_container) return;
    const std::shared_ptr<InvoiceLookupController> controller = m_container->read(
        invoiceLookupControllerProvider(InvoiceLookupParams{m_accountKey, m_storeId}));
    if (controller == m_controller) return;
    const bool replaced = m_controller != nullptr;
    // Only the current controller may drive the page. On the first call the connection is still
    // empty and there is nothing to cut.
    disconnect(m_stateConnection);
    m_controller = controller;
    m_stateConnection = connect(controller.get(), &InvoiceLookupController::stateChanged, this,
                                [this] { showState(); });
    // Invoices from the former controller no longer count as a source, so the next good state is
    // handed to the tabs even if its list shares storage with the old one.
    m_haveSource = false;
    // A rebuilt store state (a new sign-in) holds nothing of this range: search it again.
    if (replaced && m_initialSearchRun) runInitialSearch();
    else showState();
}

// Searches this page's days without a text. The flag is set before the controller is touched,
// because a state change during these calls runs showState, which treats the state as foreign
// while the flag is false. The text is cleared in both the state and the search field, as the
// shared state may carry one from another page.
void InvoiceHubScreen::runInitialSearch() {
    if (!m_controller) return;
    m_initialSearchRun = true;
    m_controller->updateSearchQuery(QString());
    m_lookupTab->clearSearch();
    startDetached(m_controller->searchRange(m_from, m_to), QStringLiteral("invoice hub search"));
    showState();
}

// The text goes into the state first: searchRange takes only the dates, and the controller
// searches with the text it holds.
void InvoiceHubScreen::submitSearch(const QString &text) {
    if (!m_controller) return;
    m_initialSearchRun = true;
    m_controller->updateSearchQuery(text);
    // The page's own days, even when another page searched others since.
    startDetached(m_controller->searchRange(m_from, m_to), QStringLiteral("invoice hub search"));
}

void InvoiceHubScreen::retrySearch() {
    if (!m_controller) return;
    // The same search again: the controller keeps its text.
    startDetached(m_controller->searchRange(m_start.startOfDay(), m_end.startOfDay()),
                  QStringLiteral("invoice hub search"));
}

// Brings both tabs up to date with the state and may run on each change of it. A foreign state
// counts as loading: its failure is not shown and its invoices are not passed on, while the tabs
// keep what they had.
void InvoiceHubScreen::showState() {
    if (!m_controller) return;
    const InvoiceLookupState &s = m_controller->state();
    const bool own = showsOwnRange();
    const bool loading = !own || s.isLoading;
    std::optional<QString> error;
    if (own && s.error) {
        // With an exception at hand the sentence is built here in the current language, which is
        // what lets retranslate reword it. Without one, the state's own text is shown as it
        // stands.
        error = s.errorException
                    ? failureSentence(localizedText(this, t::kLoadFailed), s.errorException, isVietnamese(this))
                    : *s.error;
    }
    // A failed search leaves the tabs what the last good one of this range gave them.
    if (own && !s.isLoading && !s.error && (!m_haveSource || !s.invoices.isSharedWith(m_sourceInvoices))) {
        // isSharedWith compares storage, not elements: copies of a QList share it until one is
        // modified, so a state change that left the invoices alone skips this block. Holding a
        // copy in m_sourceInvoices also keeps that storage alive, so a later list cannot reuse its
        // address. The exchange moves the old list out whole, and it is passed on instead of being
        // dropped here.
        releaseOnThreadPool(std::exchange(m_sourceInvoices, s.invoices));
        m_haveSource = true;
        m_sourceQuery = s.searchQuery;
        m_lookupTab->setInvoices(s.shown);
        m_reportTab->setFigures(s.figures);
    }
    // m_haveSource goes along so that a tab can tell a first load or failure from one that comes
    // over invoices it already has.
    m_lookupTab->setLoading(loading, error, m_haveSource);
    m_reportTab->setLoading(loading, error, m_haveSource);
    // The figures are summed from what the search found: say so while a text narrows them (the
    // text of the search they come from, when a newer one failed).
    m_reportTab->setSearchFilter(own && m_haveSource ? m_sourceQuery : QString());
}

// The page may be gone by the time the dialog ends, so the place is copied before the wait and the
// page is reached only through the guarded pointer after it. A dialog closed without a result
// leaves the location as it is.
QCoro::Task<void> InvoiceHubScreen::openDateFilter() {
    QPointer<InvoiceHubScreen> self(this);
    const InvoiceHubPlace place = m_place;
    const std::optional<ReportDateFilterResult> result = co_await showReportDateFilterDialog(this, m_start, m_end,
                                                                                             place.deviceScope);
    if (!self || !result) co_return;
    goFrom(self, invoiceHubLocation(place, *result));
}

// Allows one detail dialog at a time: a further invoice opened while the flag is set ends here at
// once. The id is taken by value because the coroutine lives longer than the signal argument it
// came from.
QCoro::Task<void> InvoiceHubScreen::openDetail(QString invoiceId) {
    if (m_detailOpen) co_return;
    m_detailOpen = true;
    QPointer<InvoiceHubScreen> self(this);
    co_await showInvoiceDetailDialog(this, invoiceId);
    if (self) self->m_detailOpen = false;
}

// Shared by the back arrow and the back keys. Without a router, or with nothing to pop, the hub
// stays where it is.
void InvoiceHubScreen::exitHub() {
    Router *router = Router::of(this);
    if (router && router->canPop()) router->pop();
}

// Runs on every resize, so it returns early while the type is unchanged. m_typeApplied is needed
// because m_type starts as mobile: without it, a page that opens at mobile width would look
// unchanged and never be set up.
void InvoiceHubScreen::applyDeviceType() {
    const SalesHistoryDeviceType type = SalesHistoryViewport::of(this);
    if (m_typeApplied && type == m_type) return;
    m_typeApplied = true;
    m_type = type;
    const bool mobile = type == SalesHistoryDeviceType::mobile;
    m_frame->setDeviceType(type);
    m_surface->setDeviceType(type);
    m_backBalance->setVisible(mobile);
    m_dateIcon->setVisible(mobile);
    m_dateButton->setVisible(!mobile);
    const Qt::Alignment align = mobile ? Qt::AlignHCenter : Qt::AlignLeft;
    m_title->setAlignment(align | Qt::AlignVCenter);
    m_subtitle->setAlignment(align | Qt::AlignVCenter);
    m_reportTab->setStacked(mobile);
    // The theme follows last because the page background and the title size depend on m_type.
    applyTheme();
}

// Two pages can share one controller: if page A covers 1 May and page B then searched 2 May,
// showing A again finds foreign dates and searches 1 May. The m_initialSearchRun test keeps the
// first show from getting ahead of the scheduled search, and a running search is not interrupted.
void InvoiceHubScreen::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Shown again over a state that another page's range took: this range is searched anew.
    if (m_controller && m_initialSearchRun && !showsOwnRange() && !m_controller->state().isLoading) runInitialSearch();
}

void InvoiceHubScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    applyDeviceType();
}

void InvoiceHubScreen::retranslate() {
    m_title->setText(localizedText(this, t::kTitle));
    m_subtitle->setText(subtitle());
    const QString back = localizedText(this, t::kBack);
    // The arrow and the date icon carry no text, so the tooltip and the accessible name are what
    // tell users their purpose.
    m_back->setToolTip(back);
    m_back->setAccessibleName(back);
    m_tabs->setTabText(0, localizedText(this, t::kReportTab));
    m_tabs->setTabText(1, localizedText(this, t::kSearchTab));
    m_tabs->setAccessibleName(localizedText(this, t::kTabs));
    const QString pick = localizedText(this, t::kPickDate);
    m_dateIcon->setToolTip(pick);
    m_dateIcon->setAccessibleName(pick);
    m_dateButton->setText(pick);
    m_dateButton->setAccessibleName(pick);
    // A failure shown is worded again in the new language.
    showState();
}

void InvoiceHubScreen::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    const bool mobile = m_type == SalesHistoryDeviceType::mobile;
    m_frame->setBackground(mobile ? c.surface : c.scaffoldBackground);
    // The id selector confines the rule to the page itself; a rule without a selector would pass
    // down to its child widgets.
    m_page->setStyleSheet(QStringLiteral("#invoiceHubPage { background: transparent; }"));
    m_title->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: %2px; font-weight: bold; }")
                               .arg(c.textPrimary.name())
                               .arg(mobile ? 18 : 22));
    m_subtitle->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 13px; }").arg(c.textSecondary.name()));
    m_back->setIcon(drawnIcon(DrawnIcon::arrowBack, c.textPrimary, 24));
    // The radius of 22 is half the fixed 44 px side, which makes the hover background a circle.
    m_back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                                         "QToolButton:hover { background: %1; }"
                                         "QToolButton:focus { border: 2px solid %2; }")
                              .arg(c.surfaceVariant.name(), c.primary.name()));
    m_tabs->setStyleSheet(
        QStringLiteral(
            "QTabBar::tab { background: transparent; color: %1; padding: 12px 18px; font-size: 15px; font-weight: 600;"
            " border: none; border-bottom: 3px solid transparent; min-height: 22px; }"
            "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %3; }"
            "QTabBar::tab:focus { text-decoration: underline; }")
            .arg(c.textSecondary.name(), c.textPrimary.name(), c.primary.name()));
    const QIcon sliders = drawnIcon(DrawnIcon::tune, c.onPrimaryContainer, 22);
    m_dateIcon->setIcon(drawnIcon(DrawnIcon::tune, c.textPrimary, 22));
    m_dateIcon->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                       "QToolButton:hover { background: %1; }"
                       "QToolButton:focus { border: 2px solid %2; }")
            .arg(c.surfaceVariant.name(), c.primary.name()));
    m_dateButton->setIcon(sliders);
    // A radius of 20 on the minimum height of 40 px gives the button fully rounded ends.
    m_dateButton->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                       " padding: 0 18px; font-size: 14px; font-weight: 600; min-height: 40px; }"
                       "QPushButton:focus { border: 2px solid %3; }")
            .arg(c.primaryContainer.name(), c.onPrimaryContainer.name(), c.primary.name()));
    // Dividers are coloured through the palette, so a new one follows the theme only if it is
    // added to m_dividers.
    for (QWidget *line : m_dividers) {
        QPalette p = line->palette();
        p.setColor(QPalette::Window, c.divider);
        line->setPalette(p);
    }
    update();
}

} // namespace qev::saleshistory
