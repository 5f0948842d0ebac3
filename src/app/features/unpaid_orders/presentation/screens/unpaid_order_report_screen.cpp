/*
 * Shows the unpaid-orders report of one store, with a tab of figures and grouped orders and a tab
 * for looking up an order. UnpaidOrderReportScreen listens to the store's orders and to the
 * catalog; showLoad picks the loading, error or report page and hands new data to ReportLoadedView
 * and the lookup tab. Retry, the tabs' refresh and a pull all go through refresh(), which only
 * invalidates the provider and waits, so results reach the page through the listener alone.
 * Tapping an order in either tab leads to openOrder. The layout moves between a single column and
 * a desktop split as the width changes.
 */
#include "features/unpaid_orders/presentation/screens/unpaid_order_report_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/exceptions/failure_text.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lenient_json.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/providers/pending_open_order_notifier.h"
#include "features/reports/domain/models/report_menu_item.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/widgets/report_hub_shell.h"
#include "features/reports/presentation/widgets/reports_layout.h"
#include "features/unpaid_orders/domain/models/unpaid_order_hierarchy.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_figures.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_icons.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_lookup_tab.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_order_hierarchy_list.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_orders_texts.h"
#include "localization/is_vietnamese.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qev {

namespace {

namespace t = texts::unpaidorders;

// setCurrentWidget does nothing when the page is already current, so the loop sets the visibility
// of all the pages itself and leaves exactly one marked visible.
void showPage(QStackedWidget *stack, QWidget *page) {
    stack->setCurrentWidget(page);
    for (int i = 0; i < stack->count(); ++i) stack->widget(i)->setVisible(stack->widget(i) == page);
}

QString rowText(const QJsonObject &row, const char *key) { return json::textForm(row.value(QLatin1String(key))); }

// The object name matters beyond lookup: applyTheme builds a "#name" selector from it, which keeps
// the card's border and background off the labels inside.
QFrame *sectionCard(QWidget *parent, const QString &objectName) {
    auto *card = new QFrame(parent);
    card->setObjectName(objectName);
    card->setAttribute(Qt::WA_StyledBackground);
    return card;
}

} // namespace

namespace unpaidorders {

// Builds the two cards once and leaves them empty; setResult and setCatalog fill them later. The
// keys and labels given to the figure cells and summary lines fix the order in which setResult
// must pass its values.
ReportLoadedView::ReportLoadedView(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("unpaidReportLoaded"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("unpaidReportScroll"));
    nameForReaders(m_scroll, t::kReportContent);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    // Created without a parent, because the scroll area takes ownership in setWidget below.
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("unpaidReportContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(16);

    QFrame *overview = sectionCard(m_content, QStringLiteral("unpaidReportOverviewCard"));
    auto *overviewColumn = new QVBoxLayout(overview);
    overviewColumn->setContentsMargins(16, 16, 16, 8);
    overviewColumn->setSpacing(8);
    m_heading = new QLabel(overview);
    m_heading->setObjectName(QStringLiteral("unpaidReportHeading"));
    m_hint = new QLabel(overview);
    m_hint->setObjectName(QStringLiteral("unpaidReportHint"));
    m_hint->setWordWrap(true);
    overviewColumn->addWidget(m_heading);
    overviewColumn->addWidget(m_hint);
    overviewColumn->addSpacing(8);
    m_cells = new UnpaidFigureCells({QStringLiteral("sales"), QStringLiteral("orders"), QStringLiteral("average")},
                                    {t::kSales, t::kReportOrders, t::kReportAverage}, overview);
    overviewColumn->addWidget(m_cells);
    m_lines = new UnpaidSummaryLines(
        {QStringLiteral("subtotal"), QStringLiteral("discount"), QStringLiteral("tax"), QStringLiteral("total")},
        {t::kReportSubtotal, t::kReportDiscount, t::kReportTax, t::kReportTotal}, overview);
    overviewColumn->addWidget(m_lines);
    column->addWidget(overview);
    // applyTheme styles the cards through this list, so a new card has to be added to it.
    m_cards << overview;

    QFrame *areas = sectionCard(m_content, QStringLiteral("unpaidReportAreasCard"));
    auto *areasColumn = new QVBoxLayout(areas);
    // The side margins are zero so that the order list can use the card's full width; the header
    // gets its own 16 pixels instead.
    areasColumn->setContentsMargins(0, 16, 0, 8);
    areasColumn->setSpacing(8);
    auto *header = new UnpaidOrderHierarchySectionHeader(areas);
    header->setContentsMargins(16, 0, 16, 0);
    areasColumn->addWidget(header);
    m_hierarchy = new UnpaidOrderHierarchyList(areas);
    areasColumn->addWidget(m_hierarchy);
    column->addWidget(areas);
    m_cards << areas;
    // Takes up the spare height when the content is shorter than the viewport, so the cards keep
    // their own height at the top.
    column->addStretch(1);
    m_scroll->setWidget(m_content);
    // Has to come last, since it uses the heading, the hint and the hierarchy list.
    retranslate();
}

// Sends the search result through the report summary to the totals, then formats them in the order
// set by the constructor. With amount 110,000, tax 10,000 and count 2, the cells show 110,000, 2
// and 55,000, and the subtotal line shows 100,000. The result is kept, because a catalog that
// arrives later needs the rows again.
void ReportLoadedView::setResult(const PendingOrdersSearchResult &result) {
    m_result = result;
    const UnpaidReportTotals totals = computeUnpaidReportTotals(result.rows,
                                                                buildUnpaidOrdersReportFromPending(result).subTotals);
    m_cells->setValues({NumberFormatter::formatNumber(totals.total), NumberFormatter::formatInteger(totals.count),
                        NumberFormatter::formatNumber(totals.average)});
    m_lines->setAmounts({NumberFormatter::formatNumber(totals.subtotal), NumberFormatter::formatNumber(totals.discount),
                         NumberFormatter::formatNumber(totals.tax), NumberFormatter::formatNumber(totals.total)});
    rebuildHierarchy();
}

// The catalog affects just the names and grouping, so the figures are left alone and an equal
// catalog causes no rebuild.
void ReportLoadedView::setCatalog(const UnpaidOrderCatalog &catalog) {
    if (catalog == m_catalog) return;
    m_catalog = catalog;
    rebuildHierarchy();
}

// Combines the latest rows with the latest catalog, so the two may arrive in either order.
void ReportLoadedView::rebuildHierarchy() {
    m_hierarchy->setAreas(buildUnpaidOrderHierarchy(m_result.rows, m_catalog));
}

void ReportLoadedView::retranslate() {
    m_heading->setText(localizedText(this, t::kOverview));
    m_hint->setText(localizedText(this, t::kOverviewHint));
    m_hierarchy->setEmptyText(localizedText(this, t::kNoUnpaid));
    m_hierarchy->setAccessibleName(localizedText(this, t::kReportHierarchy));
}

// The content and the viewport are both left unfilled, so the page's own background shows between
// the cards.
void ReportLoadedView::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    m_content->setStyleSheet(QStringLiteral("#unpaidReportContent { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    for (QFrame *card : m_cards)
        card->setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 16px; }")
                                .arg(card->objectName(), c.surface.name(), c.borderVariant.name()));
    m_heading->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 16px; font-weight: bold; }").arg(c.textPrimary.name()));
    m_hint->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 13px; }").arg(c.textSecondary.name()));
}

} // namespace unpaidorders

// The account key and store id are stored as the provider family's key. The listener and refresh()
// both use m_locationParams, so a reload invalidates the very entry this screen listens to.
UnpaidOrderReportScreen::UnpaidOrderReportScreen(ProviderContainer &container, QString accountKey, qint64 locationId,
                                                 QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(&container), m_locationParams{std::move(accountKey), locationId} {
    setObjectName(QStringLiteral("UnpaidOrderReportScreen"));

    m_body = new QStackedWidget();
    m_body->setObjectName(QStringLiteral("unpaidReportBody"));
    m_loadingPage = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(36, m_loadingPage);
    m_spinner->setObjectName(QStringLiteral("unpaidReportSpinner"));
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);

    m_errorPage = new QWidget(m_body);
    m_errorPage->setObjectName(QStringLiteral("unpaidReportErrorPage"));
    auto *errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->setSpacing(12);
    errorColumn->addStretch(1);
    m_errorIcon = new QLabel(m_errorPage);
    m_errorIcon->setAlignment(Qt::AlignCenter);
    hideFromAccessibility(m_errorIcon);
    m_errorText = new QLabel(m_errorPage);
    m_errorText->setObjectName(QStringLiteral("unpaidReportError"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_retry = new QPushButton(m_errorPage);
    m_retry->setObjectName(QStringLiteral("unpaidReportRetry"));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setMinimumHeight(40);
    pressOnEnter(m_retry);
    connect(m_retry, &QPushButton::clicked, this, [this] { startRefresh(); });
    errorColumn->addWidget(m_errorIcon);
    errorColumn->addWidget(m_errorText);
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);

    m_loaded = new unpaidorders::ReportLoadedView();
    m_lookup = new UnpaidLookupTab(UnpaidLookupStyle::report);
    m_tabs = new ReportHubWithTabs(
        m_loaded, m_lookup, [this] { startRefresh(); }, m_body);
    // Awaits refresh() itself rather than calling startRefresh, so the pull's task lasts as long
    // as the load. The QPointer covers a pull that starts after the screen is gone.
    m_pull = new PullToRefresh(
        m_loaded->scrollArea(),
        [self = QPointer<UnpaidOrderReportScreen>(this)]() -> QCoro::Task<void> {
            if (!self) co_return;
            try {
                co_await self->refresh();
            } catch (...) {
                // The page shows the failure.
            }
        },
        m_loaded);

    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_errorPage);
    m_body->addWidget(m_tabs);
    showPage(m_body, m_loadingPage);

    // The title comes from the report menu's entry when there is one, with the localized text as
    // the fallback.
    const std::optional<ReportMenuItem> item = findReportMenuItem(QStringLiteral("unpaid-orders"));
    const QString title = item ? item->title : localizedText(this, t::kReportTitle);
    m_shell = new ReportHubScreenShell(title, m_body);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_shell);

    m_loaded->hierarchy()->setOnOrderTap([this](const UnpaidOrderRow &order, const UnpaidAreaNode &area) {
        // An order without its own area id opens with the key of the node it was listed under.
        // That is the area the catalog gives its table, or "other" when none is known.
        openOrder(order.areaId.isEmpty() ? area.areaId : order.areaId, order.orderCode, order.orderId, order.tableId,
                  std::nullopt);
    });
    connect(m_lookup, &UnpaidLookupTab::orderOpened, this, [this](const QJsonObject &row) {
        // The lookup tab hands over the raw row, so its ids go on as they stand, with no area node
        // to fall back on. The row's table name is passed too, as empty text when it is missing.
        openOrder(rowText(row, "area_id"), rowText(row, "order_code"), rowText(row, "order_id"),
                  rowText(row, "table_id"), rowText(row, "table_name"));
    });

    // The listeners are attached after the pages and tabs exist, because their callbacks write
    // straight into those widgets.
    container.listen(
        unpaidOrdersReportApiProvider(m_locationParams), this,
        [this](const AsyncValue<PendingOrdersSearchResult> &load) { showLoad(load); }, true);
    // The fallbacks name areas and tables while the catalog loads or when it failed.
    container.listen(
        unpaidOrderCatalogProvider, this,
        [this](const AsyncValue<UnpaidOrderCatalog> &catalog) {
            m_loaded->setCatalog(catalog.hasData() ? catalog.value() : emptyUnpaidOrderCatalog);
        },
        true);
    retranslate();
}

UnpaidOrderReportScreen::~UnpaidOrderReportScreen() = default;

// Maps the provider's state to one of three pages. A failed reload replaces a report already on
// screen with the error page, and a retry from there shows the spinner, since the report is no
// longer the current page. A later success brings the tabs back even when the data has not
// changed.
void UnpaidOrderReportScreen::showLoad(const AsyncValue<PendingOrdersSearchResult> &load) {
    if (load.isLoading()) {
        // A reload keeps the report on screen until its result or failure arrives.
        if (!m_haveResult || m_body->currentWidget() != m_tabs) showPage(m_body, m_loadingPage);
        return;
    }
    if (load.hasError()) {
        m_errorText->setText(localizedText(this, t::kReportLoadFailed) + QLatin1Char('\n') +
                             failureReason(load.error(), isVietnamese(this)));
        showPage(m_body, m_errorPage);
        return;
    }
    const PendingOrdersSearchResult &result = load.value();
    // An unchanged reload skips refilling both tabs. m_haveResult is tested first because a first
    // result without orders can equal the initial m_shown and must still fill the page.
    if (!m_haveResult || result.rows != m_shown.rows || result.count != m_shown.count ||
        result.amount != m_shown.amount || result.taxAmount != m_shown.taxAmount) {
        m_shown = result;
        m_haveResult = true;
        m_loaded->setResult(result);
        m_lookup->setRows(result.rows);
    }
    showPage(m_body, m_tabs);
}

// Invalidating comes before asking for the future, so the wait is for the new load and not for the
// finished one. Nothing after the wait touches the screen, and a failure passes to whoever awaits
// this task.
QCoro::Task<void> UnpaidOrderReportScreen::refresh() {
    QPointer<ProviderContainer> container = m_container;
    if (!container) co_return;
    const auto entry = unpaidOrdersReportApiProvider(m_locationParams);
    container->invalidate(entry);
    co_await container->future(entry);
}

// For button and tab callbacks, which cannot await; the text names the detached task.
void UnpaidOrderReportScreen::startRefresh() {
    startDetached(refresh(), QStringLiteral("unpaid orders report reload"));
}

// The strings are taken by value and moved into the detached task, so it does not depend on the
// row or node that was tapped. Without a container the tap does nothing.
void UnpaidOrderReportScreen::openOrder(QString areaId, QString orderCode, QString orderId, QString tableId,
                                        std::optional<QString> tableName) {
    if (!m_container) return;
    startDetached(openUnpaidOrderInPos(*m_container, this, std::move(areaId), std::move(orderCode), std::move(orderId),
                                       std::move(tableId), std::move(tableName)),
                  QStringLiteral("open unpaid order"));
}

// Switches between the shell alone and the shell inside the desktop split. A non-null m_split
// means the split is in use, so the many calls during a resize return at once unless the device
// type has crossed the desktop limit. The same shell is moved both ways, which keeps its tabs and
// loaded data.
void UnpaidOrderReportScreen::placeForWidth() {
    const bool desktop = ReportsViewport::of(this) == ReportsDeviceType::desktop;
    if (desktop == (m_split != nullptr)) return;
    // The cast holds because the constructor installs a QVBoxLayout on this widget.
    auto *outer = static_cast<QVBoxLayout *>(layout());
    if (desktop) {
        outer->removeWidget(m_shell);
        m_split = new DesktopReportsSplitLayout(m_shell, QStringLiteral("unpaid-orders"), this);
        outer->addWidget(m_split);
    } else {
        outer->removeWidget(m_split);
        // The shell goes back under this screen before the split is deleted, so it is not
        // destroyed along with it. Changing the parent hides a widget, which is why show()
        // follows.
        m_shell->setParent(this);
        outer->addWidget(m_shell);
        m_shell->show();
        // Deletion waits for the event loop, since this can run in the middle of a resize event.
        // The pointer is cleared at once because the next call reads it as the current layout.
        m_split->deleteLater();
        m_split = nullptr;
    }
}

void UnpaidOrderReportScreen::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeForWidth();
}

// Being shown need not bring a resize, so the layout is checked here as well.
void UnpaidOrderReportScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    placeForWidth();
}

void UnpaidOrderReportScreen::retranslate() {
    m_retry->setText(localizedText(this, t::kRetry));
    m_spinner->setAccessibleName(localizedText(this, t::kReportLoading));
}

// The error icon is a pixmap with its colour painted in, so it has to be drawn again for a new
// theme. The retry button's radius of 20 is half its minimum height of 40, which gives it round
// ends.
void UnpaidOrderReportScreen::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    m_errorIcon->setPixmap(unpaidIcon(UnpaidIcon::error, c.error, 56).pixmap(56, 56));
    m_errorText->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(c.textSecondary.name()));
    m_retry->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                                          " padding: 0 24px; font-size: 15px; font-weight: 600; min-height: 40px; }"
                                          "QPushButton:focus { border: 2px solid %3; }")
                               .arg(c.secondaryContainer.name(), c.onSecondaryContainer.name(), c.primary.name()));
    m_spinner->setColor(c.primary);
}

// Returns a plain QWidget, so callers need not know the screen's class. The parent owns the
// screen; with a null parent that falls to the caller.
QWidget *createUnpaidOrderReportScreen(ProviderContainer &container, const QString &accountKey, qint64 locationId,
                                       QWidget *parent) {
    return new UnpaidOrderReportScreen(container, accountKey, locationId, parent);
}

} // namespace qev
