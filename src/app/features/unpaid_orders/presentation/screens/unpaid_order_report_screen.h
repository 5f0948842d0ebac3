#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/async_value.h"
#include "features/pos/data/models/pending_orders_search_result.h"
#include "features/reports/domain/models/report_results.h"
#include "features/unpaid_orders/presentation/providers/unpaid_orders_providers.h"

#include <QCoro/QCoroTask>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace qev {

class DesktopReportsSplitLayout;
class ProgressSpinner;
class ProviderContainer;
class PullToRefresh;
class ReportHubScreenShell;
class ReportHubWithTabs;
class UnpaidFigureCells;
class UnpaidLookupTab;
class UnpaidOrderHierarchyList;
class UnpaidSummaryLines;

namespace unpaidorders {

// The report tab's content once the orders are loaded, one list that can always be pulled: the
// "Tổng quan" card (sales, orders and average, then subtotal, discount, tax and total) and the
// card of the orders by area and table. The hierarchy is made anew only when the orders or the
// catalog change, so a row the user closed stays closed until then.
class ReportLoadedView : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ReportLoadedView(QWidget *parent = nullptr);

    void setResult(const PendingOrdersSearchResult &result);
    void setCatalog(const UnpaidOrderCatalog &catalog);
    QScrollArea *scrollArea() const { return m_scroll; }
    UnpaidOrderHierarchyList *hierarchy() const { return m_hierarchy; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void rebuildHierarchy();

    PendingOrdersSearchResult m_result;
    UnpaidOrderCatalog m_catalog;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QList<QFrame *> m_cards;
    QLabel *m_heading;
    QLabel *m_hint;
    UnpaidFigureCells *m_cells;
    UnpaidSummaryLines *m_lines;
    UnpaidOrderHierarchyList *m_hierarchy;
};

} // namespace unpaidorders

// The unpaid-orders report of one store ("/reports/unpaid-orders"; every text Vietnamese): in the
// report page frame, titled after the reports menu, the first load's progress, the failure with
// "Thử lại", or the tabs: the figures and the orders by area and table (pull to reload), and the
// lookup over the orders. "Lọc ngày" reloads too, as the report has no period. A reload keeps the
// report on screen until its result or failure arrives; the lookup's search text and the chosen
// tab stay. The area and table names come from the store's catalog, the fallbacks standing in
// while it loads or when it failed. A chosen order is handed to the sale screen, pushed over the
// report. On desktop the page stands beside the reports sidebar with this report highlighted.
//
// The loads live in the container's entries (the orders in unpaidOrdersReportApiProvider for this
// store, also written to the sale screen's pending-orders store); the page owns its widgets only.
class UnpaidOrderReportScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    UnpaidOrderReportScreen(ProviderContainer &container, QString accountKey, qint64 locationId,
                            QWidget *parent = nullptr);
    ~UnpaidOrderReportScreen() override;

    // Reloads the orders and completes when the reload has ended; a failed reload throws its
    // failure (the page shows it too).
    QCoro::Task<void> refresh();

    ReportHubScreenShell *shell() const { return m_shell; }
    ReportHubWithTabs *tabs() const { return m_tabs; }
    unpaidorders::ReportLoadedView *loadedView() const { return m_loaded; }
    UnpaidLookupTab *lookupTab() const { return m_lookup; }

protected:
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showLoad(const AsyncValue<PendingOrdersSearchResult> &load);
    void placeForWidth();
    void openOrder(QString areaId, QString orderCode, QString orderId, QString tableId,
                   std::optional<QString> tableName);
    void startRefresh();

    QPointer<ProviderContainer> m_container;
    UnpaidOrdersLocationParams m_locationParams;
    ReportHubScreenShell *m_shell;
    DesktopReportsSplitLayout *m_split = nullptr;
    QStackedWidget *m_body;
    QWidget *m_loadingPage;
    ProgressSpinner *m_spinner;
    QWidget *m_errorPage;
    QLabel *m_errorIcon;
    QLabel *m_errorText;
    QPushButton *m_retry;
    ReportHubWithTabs *m_tabs;
    unpaidorders::ReportLoadedView *m_loaded;
    UnpaidLookupTab *m_lookup;
    PullToRefresh *m_pull;
    bool m_haveResult = false;
    PendingOrdersSearchResult m_shown;
};

// The unpaid-orders report as the report entry screen builds it for "unpaid-orders".
QWidget *createUnpaidOrderReportScreen(ProviderContainer &container, const QString &accountKey, qint64 locationId,
                                       QWidget *parent = nullptr);

} // namespace qev
