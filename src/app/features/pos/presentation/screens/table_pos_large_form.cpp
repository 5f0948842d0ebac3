/*
 * Lays out the sale screen for wide windows: tables and products as two tabbed pages, or the
 * products alone, with the order panel beside them. Choices go from the widgets to the controller,
 * whose stateChanged comes back to set whether products can be added and which tables have local
 * drafts. Tabs, pages, m_areas and m_areaViews share one index per area and have to change
 * together. The table views are built when their area is first opened, and buildReady has to run
 * before areas can be shown.
 */
#include "features/pos/presentation/screens/table_pos_large_form.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/area_tables_view.h"
#include "features/pos/presentation/widgets/order_summary_panel.h"
#include "features/pos/presentation/widgets/products_grid.h"
#include "features/pos/presentation/widgets/table_pos_layout_rules.h"

#include <QHBoxLayout>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace qev {

namespace {

// Tells whether the tabs need building again: areas A1 "Hall" and A2 "Bar" give A1, newline, Hall,
// tab, A2, newline, Bar. Order counts, and a change to any other field of an area leaves the tabs
// alone.
QString areasKey(const QList<PosArea> &areas) {
    QStringList parts;
    for (const PosArea &area : areas) parts << area.areaId + QLatin1Char('\n') + area.areaName;
    return parts.join(QLatin1Char('\t'));
}

} // namespace

TablePosLargeForm::TablePosLargeForm(ProviderContainer &container, SaleOrderController *controller,
                                     std::shared_ptr<TablePosActions> actions, WidthClass widthClass, QWidget *parent)
    : TablePosForm(container, controller, std::move(actions), parent), m_widthClass(widthClass) {
    setObjectName(widthClass == WidthClass::desktop ? QStringLiteral("desktopTablePosScreen")
                                                    : QStringLiteral("tabletTablePosScreen"));
    // Connected before the first body exists, so the handlers test each widget before use.
    followController();
    start();
}

void TablePosLargeForm::followController() {
    if (!m_controller) return;
    connect(m_controller, &SaleOrderController::stateChanged, this, [this] {
        if (!m_controller) return;
        const bool tables = body() == Body::withTables;
        // With tables, a product needs a chosen table to go to; without them, products can be
        // added at any time.
        if (m_grid) m_grid->setCanAddProducts(!tables || m_controller->state().selectedTable().has_value());
        const QSet<QString> local = m_controller->localPendingTableIds();
        for (const QPointer<AreaTablesView> &view : std::as_const(m_areaViews))
            if (view) view->setLocalPendingTableIds(local);
    });
    // In the body without tables setMainTab does nothing, so a request for a pane is harmless
    // there.
    connect(m_controller, &SaleOrderController::paneRequested, this,
            [this](SaleOrderController::Pane pane) { setMainTab(pane == SaleOrderController::Pane::tables ? 0 : 1); });
}

void TablePosLargeForm::buildReady(bool withTables) {
    // The old widgets live until setReady, but nothing may reach them through these members any
    // more. Null tabs also mark the body without tables. m_areas must be emptied too: with the old
    // list left in it, buildAreaTabs would find nothing changed and leave the new tab bar empty.
    m_mainTabs = nullptr;
    m_mainPages = nullptr;
    m_areaTabs = nullptr;
    m_areaPages = nullptr;
    m_areaViews.clear();
    m_areas.clear();

    m_ready = new QWidget(readyHost());
    m_ready->setObjectName(QStringLiteral("tablePosReady"));
    auto *column = new QVBoxLayout(m_ready);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool hasTable = m_controller && m_controller->state().selectedTable().has_value();
    if (withTables) {
        m_mainTabs = new QTabBar(m_ready);
        m_mainTabs->setObjectName(QStringLiteral("tablePosMainTabs"));
        m_mainTabs->setAccessibleName(QStringLiteral("Bán hàng"));
        m_mainTabs->setExpanding(false);
        m_mainTabs->setDrawBase(false);
        m_mainTabs->addTab(QStringLiteral("Chọn bàn"));
        m_mainTabs->addTab(QStringLiteral("Chọn sản phẩm"));
        column->addWidget(m_mainTabs);
    }
    auto *row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    m_grid = new ProductsGrid(m_container, m_ready);
    m_grid->setCanAddProducts(!withTables || hasTable);
    // Captures a copy of the QPointer, not the form, so a product added after the controller is
    // gone is dropped.
    m_grid->setOnProductAdded([controller = m_controller](PosOrderItem item) {
        if (controller) startDetached(controller->handleProductAdded(std::move(item)), QStringLiteral("Adding a line"));
    });
    if (withTables) {
        m_grid->setOnRequestTable([this] { setMainTab(0); });
        m_mainPages = new QStackedWidget(m_ready);
        m_mainPages->setObjectName(QStringLiteral("tablePosMainPages"));
        auto *tablesPage = new QWidget(m_mainPages);
        tablesPage->setObjectName(QStringLiteral("tablePosTablesPage"));
        auto *tablesLayout = new QVBoxLayout(tablesPage);
        tablesLayout->setContentsMargins(0, 8, 0, 0);
        tablesLayout->setSpacing(0);
        m_areaTabs = new QTabBar(tablesPage);
        m_areaTabs->setObjectName(QStringLiteral("tablePosAreaTabs"));
        m_areaTabs->setAccessibleName(QStringLiteral("Khu vực"));
        m_areaTabs->setExpanding(false);
        m_areaTabs->setUsesScrollButtons(true);
        m_areaTabs->setDrawBase(false);
        tablepos::markTabScrollers(m_areaTabs);
        m_areaPages = new QStackedWidget(tablesPage);
        m_areaPages->setObjectName(QStringLiteral("tablePosAreaPages"));
        tablesLayout->addWidget(m_areaTabs);
        tablesLayout->addWidget(m_areaPages, 1);
        m_mainPages->addWidget(tablesPage);
        m_mainPages->addWidget(m_grid);
        row->addWidget(m_mainPages, 1);
        connect(m_mainTabs, &QTabBar::currentChanged, m_mainPages, &QStackedWidget::setCurrentIndex);
        connect(m_areaTabs, &QTabBar::currentChanged, this, &TablePosLargeForm::areaTabChanged);
        // An order that already has a table, as after a resize across a width class, opens on the
        // products (1); otherwise the cashier starts with the tables (0).
        setMainTab(hasTable ? 1 : 0);
    } else {
        m_grid->setOnRequestTable([] {});
        row->addWidget(m_grid, 1);
    }

    // The panel stands beside the pages, not in one of them, so the order stays in view on both
    // tabs.
    m_panelColumn = new QWidget(m_ready);
    m_panelColumn->setObjectName(QStringLiteral("orderPanelColumn"));
    auto *panelLayout = new QVBoxLayout(m_panelColumn);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    auto *slot = new QWidget(m_panelColumn);
    slot->setObjectName(QStringLiteral("deadInvoiceBannerSlot"));
    m_bannerSlot = new QVBoxLayout(slot);
    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    m_bannerSlot->setSpacing(0);
    m_panel = new OrderSummaryPanel(m_container, m_controller, m_actions, m_panelColumn);
    panelLayout->addWidget(slot);
    panelLayout->addWidget(m_panel, 1);
    row->addWidget(m_panelColumn);
    setReady(m_ready);
    // Switching bodies need not resize the form, so the new panel is given its width here instead
    // of waiting for a resize event.
    fitPanel();
    applyTheme();
}

void TablePosLargeForm::buildAreaTabs(const QList<PosArea> &areas) {
    if (!m_areaTabs || areasKey(areas) == areasKey(m_areas)) return;
    // The open area is remembered by id, read before m_areas is replaced, since its position may
    // change. With C open in A, B, C and a new list C, A, the selection moves from index 2 to 0.
    // If the area is gone, the first one opens.
    const QString selected = m_areaTabs->currentIndex() >= 0 && m_areaTabs->currentIndex() < m_areas.size()
                                 ? m_areas.at(m_areaTabs->currentIndex()).areaId
                                 : QString();
    m_areas = areas;
    // QTabBar reports a current tab as soon as the first one is added. Unblocked, areaTabChanged
    // would then look up a view in m_areaViews before its entry has been appended.
    const QSignalBlocker blocker(m_areaTabs);
    while (m_areaTabs->count() > 0) m_areaTabs->removeTab(0);
    while (m_areaPages->count() > 0) {
        // removeWidget only takes the page out of the stack; the page and the table view inside it
        // still have to be deleted.
        QWidget *page = m_areaPages->widget(0);
        m_areaPages->removeWidget(page);
        page->deleteLater();
    }
    m_areaViews.clear();
    int current = 0;
    for (int i = 0; i < areas.size(); ++i) {
        if (areas.at(i).areaId == selected) current = i;
        m_areaTabs->addTab(areas.at(i).areaName);
        auto *holder = new QWidget(m_areaPages);
        auto *layout = new QVBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        m_areaPages->addWidget(holder);
        // A null entry keeps the index in step with the tabs and means that this area has not been
        // opened yet.
        m_areaViews.append(nullptr);
    }
    m_areaTabs->setCurrentIndex(current);
    // The signals are still blocked, so the page and its view are brought up by a direct call.
    areaTabChanged(current);
}

void TablePosLargeForm::areaTabChanged(int index) {
    // QTabBar gives -1 when it has no tab left.
    if (!m_areaPages || index < 0 || index >= m_areas.size()) return;
    if (!m_areaViews.at(index)) {
        const PosArea &area = m_areas.at(index);
        QWidget *holder = m_areaPages->widget(index);
        // A new view has missed the earlier stateChanged signals, so it starts with the drafts
        // known now; later changes reach it through followController.
        const QSet<QString> local = m_controller ? m_controller->localPendingTableIds() : QSet<QString>();
        auto *view = new AreaTablesView(
            m_container, area.areaId, area.areaName, local,
            [controller = m_controller](const QString &areaId, const QString &areaName, const PosTable &table) {
                if (controller)
                    startDetached(controller->handleTableSelected(areaId, areaName, table),
                                  QStringLiteral("Choosing a table"));
            },
            holder);
        holder->layout()->addWidget(view);
        m_areaViews[index] = view;
    }
    m_areaPages->setCurrentIndex(index);
}

// Without tabs the products are what is shown, hence 1.
int TablePosLargeForm::mainTab() const { return m_mainTabs ? m_mainTabs->currentIndex() : 1; }

void TablePosLargeForm::setMainTab(int index) {
    if (!m_mainTabs) return;
    m_mainTabs->setCurrentIndex(index);
    // Set directly as well, because a tab bar already at this index emits no currentChanged and
    // the page would not follow.
    if (m_mainPages) m_mainPages->setCurrentIndex(index);
}

// Holds opened areas only, so positions differ from the tabs: with just the third of three areas
// opened, its view is at index 0.
QList<AreaTablesView *> TablePosLargeForm::areaViews() const {
    QList<AreaTablesView *> views;
    for (const QPointer<AreaTablesView> &view : m_areaViews)
        if (view) views.append(view);
    return views;
}

void TablePosLargeForm::selectArea(int index) {
    // The change of tab runs areaTabChanged, which builds the view if needed; QTabBar ignores an
    // index out of range.
    if (m_areaTabs) m_areaTabs->setCurrentIndex(index);
}

void TablePosLargeForm::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    fitPanel();
}

void TablePosLargeForm::fitPanel() {
    if (!m_panelColumn) return;
    const QWidget *frame = window();
    // Measured on the whole window, not on this form. Until the form is placed in a window,
    // window() is the form itself, so the width is worked out again at each resize.
    m_panelColumn->setFixedWidth(tablepos::orderPanelWidth(frame ? frame->width() : width(), m_widthClass));
}

void TablePosLargeForm::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // The bar's object name fills %1, which keeps the style to that one bar. New bars start
    // without it, so buildReady ends by calling applyTheme.
    const QString tabs = QStringLiteral("QTabBar#%1::tab { padding: 12px 22px; font-size: 15px; font-weight: 600; }");
    if (m_mainTabs) m_mainTabs->setStyleSheet(tabs.arg(m_mainTabs->objectName()));
    if (m_areaTabs) m_areaTabs->setStyleSheet(tabs.arg(m_areaTabs->objectName()));
    setStyleSheet(QStringLiteral("QWidget#tablePosReady { background: %1; }").arg(cssColor(c.scaffoldBackground)));
}

} // namespace qev
