#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/sales_history/domain/models/invoice.h"
#include "features/sales_history/presentation/widgets/invoice_hub_navigation.h"
#include "features/sales_history/presentation/widgets/sales_history_frames.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QPointer>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;

namespace qev {
class BackKeys;
class ProviderContainer;
} // namespace qev

namespace qev::saleshistory {

class InvoiceLookupController;
class InvoiceLookupTab;
class InvoiceReportTab;
class SalesHistoryContentSurface;
class SalesHistoryPageFrame;

// The sales-history page of one store over the whole days `start` to `end`: a header with the
// back arrow, "Hóa đơn" and the range, the tabs "Báo cáo" (figures and hourly chart) and
// "Tra cứu" (search and invoice list) and the date button, which opens the report date filter
// and replaces the location with the chosen period (on "/reports/invoices" when the hub stands
// there, see InvoiceHubPlace).
//
// The search state is the account and store's InvoiceLookupController, shared with every other
// hub page of that store and kept in the container. The hub searches its range once after it is
// built (Enter in the search field searches again) and shows the state only while it holds this
// range: before its own search has begun, or while another page's range is in the state, it shows
// the progress, never that range's invoices. The controller applies only the newest search's
// outcome, so a slow answer for an older range cannot replace the new one. The page owns its
// widgets only; the searches run in the controller and end without it.
class InvoiceHubScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    InvoiceHubScreen(ProviderContainer &container, QString accountKey, qint64 storeId, QDate start, QDate end,
                     InvoiceHubPlace place = {}, QWidget *parent = nullptr);
    ~InvoiceHubScreen() override;

    QDate start() const { return m_start; }
    QDate end() const { return m_end; }
    const InvoiceHubPlace &place() const { return m_place; }
    // "dd/MM/yyyy", or "dd/MM/yyyy – dd/MM/yyyy" when the range covers several days.
    QString subtitle() const;
    SalesHistoryDeviceType deviceType() const { return m_type; }
    InvoiceLookupTab *lookupTab() const { return m_lookupTab; }
    InvoiceReportTab *reportTab() const { return m_reportTab; }
    // Whether the shown state is this page's range (else the page shows its progress).
    bool showsOwnRange() const;

protected:
    void retranslate() override;
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void attachController();
    void showState();
    void applyDeviceType();
    void runInitialSearch();
    void submitSearch(const QString &text);
    void retrySearch();
    QCoro::Task<void> openDateFilter();
    QCoro::Task<void> openDetail(QString invoiceId);
    void exitHub();

    QPointer<ProviderContainer> m_container;
    QString m_accountKey;
    qint64 m_storeId;
    QDate m_start;
    QDate m_end;
    // The range's first instants, worked out once: every state change compares them, and each
    // start of a day asks the system for its time zone.
    QDateTime m_from;
    QDateTime m_to;
    InvoiceHubPlace m_place;
    std::shared_ptr<InvoiceLookupController> m_controller;
    QMetaObject::Connection m_stateConnection;
    bool m_initialSearchScheduled = false;
    bool m_initialSearchRun = false;
    bool m_detailOpen = false;
    // The last list given to the tabs: a new list of the state is filtered and sorted once.
    QList<Invoice> m_sourceInvoices;
    bool m_haveSource = false;
    QString m_sourceQuery; // the search text of m_sourceInvoices

    SalesHistoryDeviceType m_type = SalesHistoryDeviceType::mobile;
    bool m_typeApplied = false;
    SalesHistoryPageFrame *m_frame;
    SalesHistoryContentSurface *m_surface;
    QWidget *m_page;
    QToolButton *m_back;
    QWidget *m_backBalance;
    QLabel *m_title;
    QLabel *m_subtitle;
    QTabBar *m_tabs;
    QToolButton *m_dateIcon;
    QPushButton *m_dateButton;
    QStackedWidget *m_pages;
    InvoiceReportTab *m_reportTab;
    InvoiceLookupTab *m_lookupTab;
    QList<QWidget *> m_dividers;
    BackKeys *m_backKeys;
};

} // namespace qev::saleshistory
