#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/async_value.h"
#include "features/pos/data/models/pending_orders_search_result.h"
#include "features/reports/domain/models/report_results.h"

#include <QPointer>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace qev {

class ProgressSpinner;
class ProviderContainer;
class UnpaidFigureCells;
class UnpaidLookupTab;
class UnpaidOrderHierarchyList;
class UnpaidSummaryLines;

namespace unpaidorders {

// The hub's report tab: subtotal, orders and average, the total, tax and total-subtotal lines,
// the heading "KHU VỰC - BÀN" and the orders by area and table (the catalog's progress or failure
// in the list's place). The hierarchy is made anew only when the result or the catalog changes,
// so a row the user closed stays closed until then.
class HubReportTab : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit HubReportTab(QWidget *parent = nullptr);

    void setResult(const PendingOrdersSearchResult &result);
    void setCatalog(const AsyncValue<UnpaidOrderCatalog> &catalog);
    UnpaidOrderHierarchyList *hierarchy() const { return m_hierarchy; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void showFigures();
    void rebuildHierarchy();

    PendingOrdersSearchResult m_result;
    AsyncValue<UnpaidOrderCatalog> m_catalog;
    QScrollArea *m_scroll;
    QWidget *m_content;
    UnpaidFigureCells *m_cells;
    UnpaidSummaryLines *m_lines;
    QLabel *m_heading;
    QStackedWidget *m_listState;
    ProgressSpinner *m_catalogSpinner;
    QLabel *m_catalogError;
    UnpaidOrderHierarchyList *m_hierarchy;
};

} // namespace unpaidorders

// The unpaid-orders hub of the current session's store: the tabs "Báo cáo" (figures and the
// orders by area and table) and "Tra cứu" (a search over the orders) with the refresh button, and
// below them the first load's progress, the failure ("Lỗi: <text>") or the tabs. A refresh keeps
// what is shown until the new result or failure comes, and the pending-orders store the sale
// screen reads keeps its orders until a reload succeeds. A chosen order is handed to the sale
// screen, pushed over the hub. The main layout's back arrow and keys (Escape, Alt+Left) pop the
// hub, or go to "/home" when there is nothing below it. The loads live in the container's entries; the hub
// owns its widgets only.
class UnpaidOrdersHubScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit UnpaidOrdersHubScreen(ProviderContainer &container, QWidget *parent = nullptr);
    ~UnpaidOrdersHubScreen() override;

    // Reloads the orders (the refresh button).
    void refresh();
    unpaidorders::HubReportTab *reportTab() const { return m_reportTab; }
    UnpaidLookupTab *lookupTab() const { return m_lookupTab; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void showLoad(const AsyncValue<PendingOrdersSearchResult> &load);
    void openOrder(QString areaId, QString orderCode, QString orderId, QString tableId,
                   std::optional<QString> tableName);

    QPointer<ProviderContainer> m_container;
    QTabBar *m_tabs;
    QToolButton *m_refresh;
    QWidget *m_divider;
    QStackedWidget *m_body;
    QWidget *m_loadingPage;
    ProgressSpinner *m_spinner;
    QLabel *m_error;
    QStackedWidget *m_pages;
    unpaidorders::HubReportTab *m_reportTab;
    UnpaidLookupTab *m_lookupTab;
    bool m_haveResult = false;
    PendingOrdersSearchResult m_shown;
};

// The page of "/unpaid-orders": the hub when the session has an account key and a store, else
// "Không thể tải thông tin phiên làm việc" / "Unable to load session information" (nothing is
// loaded then).
class UnpaidOrdersScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit UnpaidOrdersScreen(ProviderContainer &container, QWidget *parent = nullptr);

    UnpaidOrdersHubScreen *hub() const { return m_hub; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    UnpaidOrdersHubScreen *m_hub = nullptr;
    QLabel *m_session = nullptr;
};

} // namespace qev
