/*
 * Builds the page over a store's unpaid orders and keeps it in step with two provider entries, the
 * orders and the catalog of area and table names. The outer screen looks at the session once, when
 * it is made, and creates either the hub or a plain message. The hub listens to both entries:
 * order loads go through showLoad, which picks the visible page and hands new results to both
 * tabs, while catalog states go straight to the report tab. The report tab joins its stored result
 * and catalog into the hierarchy, so either may arrive first. Refreshing only invalidates entries,
 * and the outcome comes back through the same listeners.
 */
#include "features/unpaid_orders/presentation/screens/unpaid_orders_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/progress_spinner.h"
#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "core/exceptions/failure_text.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lenient_json.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/providers/pending_open_order_notifier.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/unpaid_orders/domain/models/unpaid_order_hierarchy.h"
#include "features/unpaid_orders/presentation/providers/unpaid_orders_providers.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_figures.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_icons.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_lookup_tab.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_order_hierarchy_list.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_orders_texts.h"
#include "localization/is_vietnamese.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

namespace t = texts::unpaidorders;

// A plain QWidget one pixel high. It fills itself from its palette's Window colour only because
// autoFillBackground is on, and paintDivider sets that colour.
QWidget *divider(QWidget *parent) {
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

// Works through the palette, not a style sheet, so it has an effect only on a widget that fills
// its own background, as divider() makes them. It has to run again on each theme change.
void paintDivider(QWidget *line, const AppColors &c) {
    QPalette p = line->palette();
    p.setColor(QPalette::Window, c.divider);
    line->setPalette(p);
}

// Shows one page of `stack`; only the shown page is met by Tab and screen readers.
void showPage(QStackedWidget *stack, QWidget *page) {
    // The page must already be in the stack: for one that is not, the loop below would hide every
    // page.
    stack->setCurrentWidget(page);
    for (int i = 0; i < stack->count(); ++i) stack->widget(i)->setVisible(stack->widget(i) == page);
}

QString rowText(const QJsonObject &row, const char *key) { return json::textForm(row.value(QLatin1String(key))); }

} // namespace

namespace unpaidorders {

// Builds the tab with empty texts, then lets retranslate() fill them. The closing showFigures()
// puts up figures from the default-made m_result, so the cells are filled before the first
// setResult().
HubReportTab::HubReportTab(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("unpaidHubReportTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("unpaidHubReportScroll"));
    nameForReaders(m_scroll, t::kHubReport);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, which suits the horizontal scroll bar being
    // switched off below: the page scrolls downwards only.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(m_scroll);

    // Made without a parent because setWidget() further down hands it to the scroll area, which
    // then owns and deletes it.
    m_content = new QWidget();
    m_content->setObjectName(QStringLiteral("unpaidHubReportContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 20, 16, 24);
    column->setSpacing(16);
    // showFigures() passes its values in the order of these lists, so a cell added, removed or
    // moved here needs the same change there.
    m_cells = new UnpaidFigureCells({QStringLiteral("subtotal"), QStringLiteral("orders"), QStringLiteral("average")},
                                    {t::kSubtotalKpi, t::kOrders, t::kAverage}, m_content);
    column->addWidget(m_cells);
    // Also filled in list order by showFigures(): the "total" line gets the amount less tax, "tax"
    // the tax, and "totalSubtotal" the full amount.
    m_lines = new UnpaidSummaryLines({QStringLiteral("total"), QStringLiteral("tax"), QStringLiteral("totalSubtotal")},
                                     {t::kTotal, t::kTax, t::kTotalSubtotal}, m_content);
    column->addWidget(m_lines);
    m_heading = new QLabel(m_content);
    m_heading->setObjectName(QStringLiteral("unpaidHubAreaHeading"));
    column->addWidget(m_heading);

    m_listState = new QStackedWidget(m_content);
    auto *spinnerPage = new QWidget(m_listState);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    m_catalogSpinner = new ProgressSpinner(28, spinnerPage);
    m_catalogSpinner->setObjectName(QStringLiteral("unpaidCatalogSpinner"));
    spinnerLayout->addWidget(m_catalogSpinner, 0, Qt::AlignCenter);
    m_catalogError = new QLabel(m_listState);
    m_catalogError->setObjectName(QStringLiteral("unpaidCatalogError"));
    m_catalogError->setAlignment(Qt::AlignCenter);
    m_catalogError->setWordWrap(true);
    m_catalogError->setContentsMargins(16, 16, 16, 16);
    m_hierarchy = new UnpaidOrderHierarchyList(m_listState);
    // The spinner page has to stay first: no member points to it, and rebuildHierarchy() finds it
    // as widget(0).
    m_listState->addWidget(spinnerPage);
    m_listState->addWidget(m_catalogError);
    m_listState->addWidget(m_hierarchy);
    column->addWidget(m_listState);
    column->addStretch(1);
    m_scroll->setWidget(m_content);

    showPage(m_listState, spinnerPage);
    retranslate();
    showFigures();
}

// Does not check whether the result differs from the last one, so each call makes the hierarchy
// anew. The hub's showLoad() therefore calls it only for a changed result.
void HubReportTab::setResult(const PendingOrdersSearchResult &result) {
    m_result = result;
    showFigures();
    rebuildHierarchy();
}

void HubReportTab::setCatalog(const AsyncValue<UnpaidOrderCatalog> &catalog) {
    // A reload that brings the same names changes nothing: the rows the user closed stay closed.
    const bool same = catalog.hasValue() && m_catalog.hasValue() && !catalog.hasError() && !m_catalog.hasError() &&
                      catalog.value() == m_catalog.value();
    // Stored even when the names are the same, so m_catalog holds the latest state. The comparison
    // has to come before this line, or the new catalog would be compared with itself.
    m_catalog = catalog;
    if (!same) rebuildHierarchy();
}

// Derives the figures from m_result alone, so they show while the catalog is still loading or has
// failed. For an amount of 100000, a tax of 8000 and a count of 4, the lines show 92000, 8000 and
// 100000, and the average is 25000.
void HubReportTab::showFigures() {
    const Money amount = m_result.amount;
    const Money tax = m_result.taxAmount;
    // A count below 1 gives way to the number of rows: a count of 0 with three rows is shown as 3.
    const qint64 count = m_result.count < 1 ? qint64(m_result.rows.size()) : m_result.count;
    // Held at zero when the tax exceeds the amount: 5000 with a tax of 8000 gives 0, not -3000.
    const Money beforeTax = amount - tax < Money(0) ? Money(0) : amount - tax;
    // With neither a count nor rows the average is zero, which also avoids dividing by zero.
    const Money average = count < 1 ? Money(0) : amount.dividedBy(double(count));
    m_cells->setValues({NumberFormatter::formatNumber(amount), NumberFormatter::formatInteger(count),
                        NumberFormatter::formatNumber(average)});
    m_lines->setAmounts({NumberFormatter::formatNumber(beforeTax), NumberFormatter::formatNumber(tax),
                         NumberFormatter::formatNumber(amount)});
}

// Picks one of three pages for the list's place. The error is tested first, so a catalog that
// carries both an old value and an error shows the error. On the error and spinner paths the
// hierarchy keeps its earlier areas, hidden, until a usable catalog arrives; setCatalog() does not
// count that change as "same", so the list is then filled again.
void HubReportTab::rebuildHierarchy() {
    if (m_catalog.hasError()) {
        m_catalogError->setText(failureSentence(localizedText(this, t::kError), m_catalog.error(), isVietnamese(this)));
        showPage(m_listState, m_catalogError);
        return;
    }
    if (!m_catalog.hasValue()) {
        showPage(m_listState, m_listState->widget(0));
        return;
    }
    // Groups the latest rows under the catalog's names. The fallback name is localized at this
    // point and becomes part of the built areas, so a change of language needs a new build.
    m_hierarchy->setAreas(buildUnpaidOrderHierarchy(m_result.rows, m_catalog.value(), localizedText(this, t::kOther)));
    showPage(m_listState, m_hierarchy);
}

// Sets the fixed texts, then rebuilds if the catalog has a value or an error, since the failure
// sentence depends on the language as well. With neither, the spinner page is up and holds no text
// to renew.
void HubReportTab::retranslate() {
    m_heading->setText(localizedText(this, t::kAreaTables));
    m_hierarchy->setEmptyText(localizedText(this, t::kNoResults));
    m_catalogSpinner->setAccessibleName(localizedText(this, t::kLoading));
    m_hierarchy->setAccessibleName(localizedText(this, t::kHierarchy));
    // "Khác" / "Other" names the areas of orders without one.
    if (m_catalog.hasValue() || m_catalog.hasError()) rebuildHierarchy();
}

void HubReportTab::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    // The selector names the object, so the rule stays off the labels and cells inside. With the
    // viewport's fill turned off too, the hub's surface colour shows through.
    m_content->setStyleSheet(QStringLiteral("#unpaidHubReportContent { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    // Starts from the label's current font and changes only the letter spacing; size, weight and
    // colour come from the style sheet below.
    QFont heading = m_heading->font();
    heading.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_heading->setFont(heading);
    m_heading->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 14px; font-weight: bold; }").arg(c.primary.name()));
    m_catalogError->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(c.textPrimary.name()));
    m_catalogSpinner->setColor(c.primary);
}

} // namespace unpaidorders

// Builds the widgets first and registers the listeners near the end, because showLoad() and
// setCatalog() reach into the body, its pages and both tabs.
UnpaidOrdersHubScreen::UnpaidOrdersHubScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(&container) {
    setObjectName(QStringLiteral("UnpaidOrdersHubScreen"));
    // Without this attribute a QWidget subclass does not paint the background its style sheet
    // gives it, and applyTheme() sets the hub's surface colour that way.
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *band = new QHBoxLayout();
    band->setContentsMargins(8, 0, 8, 0);
    band->setSpacing(8);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("unpaidHubTabs"));
    m_tabs->setDrawBase(false);
    m_tabs->setExpanding(true);
    // Both tabs start without text; retranslate() names them by index. Index 0 is the report and 1
    // the lookup, matching the order in which the pages are added to m_pages.
    m_tabs->addTab(QString());
    m_tabs->addTab(QString());
    m_tabs->setCursor(Qt::PointingHandCursor);
    band->addWidget(m_tabs, 1, Qt::AlignBottom);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(QStringLiteral("unpaidHubRefresh"));
    m_refresh->setFixedSize(44, 44);
    m_refresh->setIconSize(QSize(22, 22));
    m_refresh->setAutoRaise(true);
    m_refresh->setCursor(Qt::PointingHandCursor);
    // The click gives no direct answer: refresh() returns at once and the new state arrives later
    // in showLoad().
    connect(m_refresh, &QToolButton::clicked, this, [this] { refresh(); });
    band->addWidget(m_refresh, 0, Qt::AlignVCenter);
    column->addLayout(band);
    m_divider = divider(this);
    column->addWidget(m_divider);

    m_body = new QStackedWidget(this);
    m_loadingPage = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(36, m_loadingPage);
    m_spinner->setObjectName(QStringLiteral("unpaidHubSpinner"));
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_error = new QLabel(m_body);
    m_error->setObjectName(QStringLiteral("unpaidHubError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(24, 24, 24, 24);
    m_error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pages = new QStackedWidget(m_body);
    m_reportTab = new unpaidorders::HubReportTab(m_pages);
    m_lookupTab = new UnpaidLookupTab(UnpaidLookupStyle::hub, m_pages);
    m_pages->addWidget(m_reportTab);
    m_pages->addWidget(m_lookupTab);
    // The first page added becomes the stack's current one, so the spinner is up until showLoad()
    // chooses a page.
    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_error);
    m_body->addWidget(m_pages);
    column->addWidget(m_body, 1);
    // Connected after the tabs and pages exist: adding the first tab already changes the current
    // index, and the handler would then have used m_pages before it was set.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) { showPage(m_pages, m_pages->widget(index)); });
    m_tabs->setCurrentIndex(0);
    // Needed although index 0 was just set: the tab bar was already at 0, so no signal came and
    // the handler did not run.
    showPage(m_pages, m_reportTab);

    // The order's own area wins; if it is empty, the area it is listed under is used, so an order
    // without an area tapped under area "A1" opens with "A1". No table name is passed from here.
    m_reportTab->hierarchy()->setOnOrderTap([this](const UnpaidOrderRow &order, const UnpaidAreaNode &area) {
        openOrder(order.areaId.isEmpty() ? area.areaId : order.areaId, order.orderCode, order.orderId, order.tableId,
                  std::nullopt);
    });
    // The lookup hands over the raw JSON row, so the ids are read by key and an empty area has no
    // node to fall back on. The table name is passed as a set optional, even when its text is
    // empty.
    connect(m_lookupTab, &UnpaidLookupTab::orderOpened, this, [this](const QJsonObject &row) {
        openOrder(rowText(row, "area_id"), rowText(row, "order_code"), rowText(row, "order_id"),
                  rowText(row, "table_id"), rowText(row, "table_name"));
    });

    setTabOrder(m_tabs, m_refresh);

    container.listen(
        unpaidOrdersHubProvider, this, [this](const AsyncValue<PendingOrdersSearchResult> &load) { showLoad(load); },
        true);
    container.listen(
        unpaidOrderCatalogProvider, this,
        [this](const AsyncValue<UnpaidOrderCatalog> &catalog) { m_reportTab->setCatalog(catalog); }, true);
    retranslate();
}

UnpaidOrdersHubScreen::~UnpaidOrdersHubScreen() = default;

// Turns each state of the orders entry into one visible page. A failure replaces the tabs on
// screen but leaves m_shown and m_haveResult alone, so if the next load brings the same result,
// the tabs come back as they were, with their closed rows.
void UnpaidOrdersHubScreen::showLoad(const AsyncValue<PendingOrdersSearchResult> &load) {
    if (load.hasError()) {
        m_error->setText(
            failureSentence(localizedText(this, texts::unpaidorders::kError), load.error(), isVietnamese(this)));
        showPage(m_body, m_error);
        return;
    }
    if (!load.hasValue()) {
        // A reload keeps what is shown; only the first load (or a new session's) shows progress.
        if (!load.isReloading()) {
            // Forces the next result into the tabs even if it equals the last one, since a load
            // that starts afresh may belong to another session.
            m_haveResult = false;
            showPage(m_body, m_loadingPage);
        }
        return;
    }
    if (load.isLoading()) return; // reloading: the shown result stays until the new one
    const PendingOrdersSearchResult &result = load.value();
    // m_shown counts only once m_haveResult is set. The four compared fields are those the tabs
    // use, so a further field shown there must be added here, or a reload that changes only that
    // field would go unseen.
    const bool changed = !m_haveResult || result.rows != m_shown.rows || result.count != m_shown.count ||
                         result.amount != m_shown.amount || result.taxAmount != m_shown.taxAmount;
    if (changed) {
        m_shown = result;
        m_haveResult = true;
        // The report tab needs the totals as well as the rows; the lookup works on the rows alone.
        m_reportTab->setResult(result);
        m_lookupTab->setRows(result.rows);
    }
    // Runs for an unchanged result too, because the error or loading page may be the one on
    // screen.
    showPage(m_body, m_pages);
}

void UnpaidOrdersHubScreen::refresh() {
    // m_container is a QPointer and turns null when the container is destroyed, so a click during
    // teardown does nothing.
    if (!m_container) return;
    // The sale screen's pending-orders store keeps its orders until a reload succeeds (the
    // loaders put a successful result into it), so a failed reload takes no table's orders away.
    m_container->invalidate(unpaidOrdersHubProvider);
    // The catalog entry is not invalidated here, so this method itself asks only for orders.
    m_container->invalidate(posPendingTablesProvider);
}

// Takes its strings by value and moves them on, so a reload that replaces the rows cannot change
// an order already being opened.
void UnpaidOrdersHubScreen::openOrder(QString areaId, QString orderCode, QString orderId, QString tableId,
                                      std::optional<QString> tableName) {
    if (!m_container) return;
    startDetached(openUnpaidOrderInPos(*m_container, this, std::move(areaId), std::move(orderCode), std::move(orderId),
                                       std::move(tableId), std::move(tableName)),
                  QStringLiteral("open unpaid order"));
}

void UnpaidOrdersHubScreen::retranslate() {
    m_tabs->setTabText(0, localizedText(this, texts::unpaidorders::kReportTab));
    m_tabs->setTabText(1, localizedText(this, texts::unpaidorders::kSearchTab));
    m_tabs->setAccessibleName(localizedText(this, texts::unpaidorders::kTabs));
    // The button shows only an icon, so this one text serves as both its tooltip and its name for
    // screen readers.
    const QString refresh = localizedText(this, texts::unpaidorders::kRefresh);
    m_refresh->setToolTip(refresh);
    m_refresh->setAccessibleName(refresh);
    m_spinner->setAccessibleName(localizedText(this, texts::unpaidorders::kLoading));
}

void UnpaidOrdersHubScreen::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    setStyleSheet(QStringLiteral("#UnpaidOrdersHubScreen { background: %1; }").arg(c.surface.name()));
    // Unselected tabs carry a transparent border of the same 3px as the selected one, so the text
    // does not shift when the selection moves.
    m_tabs->setStyleSheet(
        QStringLiteral(
            "QTabBar::tab { background: transparent; color: %1; padding: 12px 18px; font-size: 15px; font-weight: 600;"
            " border: none; border-bottom: 3px solid transparent; min-height: 22px; }"
            "QTabBar::tab:selected { color: %2; border-bottom: 3px solid %3; }"
            "QTabBar::tab:focus { text-decoration: underline; }")
            .arg(c.textSecondary.name(), c.textPrimary.name(), c.primary.name()));
    // The colour is drawn into the icon, so it has to be made again for each theme.
    m_refresh->setIcon(unpaidIcon(UnpaidIcon::filterList, c.textPrimary, 22));
    // The radius of 22px is half the button's fixed 44px side, which makes the hover and focus
    // shapes circles; change the two together.
    m_refresh->setStyleSheet(
        QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                       "QToolButton:hover { background: %1; }"
                       "QToolButton:focus { border: 2px solid %2; }")
            .arg(c.surfaceVariant.name(), c.primary.name()));
    paintDivider(m_divider, c);
    m_error->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(c.textPrimary.name()));
    m_spinner->setColor(c.primary);
}

// Creates exactly one of m_hub and m_session and leaves the other null. The session is read, not
// listened to, so a later change of session does not swap the message for the hub in this widget.
UnpaidOrdersScreen::UnpaidOrdersScreen(ProviderContainer &container, QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("UnpaidOrdersScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    const PosStoreScope scope = PosStoreScope::of(container.read(sessionManagerProvider)->currentSession());
    if (scope.canLoad()) {
        m_hub = new UnpaidOrdersHubScreen(container, this);
        column->addWidget(m_hub);
    } else {
        m_session = new QLabel(this);
        m_session->setObjectName(QStringLiteral("unpaidSessionText"));
        m_session->setAlignment(Qt::AlignCenter);
        m_session->setWordWrap(true);
        m_session->setContentsMargins(24, 24, 24, 24);
        column->addWidget(m_session);
    }
    retranslate();
}

// Has work only for the message; the hub sets its own texts.
void UnpaidOrdersScreen::retranslate() {
    if (m_session) m_session->setText(localizedText(this, texts::unpaidorders::kSession));
}

// Returns early when the hub is present, as the hub paints its own background and colours.
void UnpaidOrdersScreen::applyTheme() {
    if (!m_session) return;
    const AppColors c = AppThemeData(this).colors();
    m_session->setStyleSheet(
        QStringLiteral("QLabel { color: %1; font-size: 22px; font-weight: 500; }").arg(c.textPrimary.name()));
}

} // namespace qev
