#pragma once

#include "common_widgets/adaptive_screen.h"
#include "common_widgets/load_failure_parts.h"
#include "core/providers/provider_container.h"
#include "features/reports/domain/models/report_date_filter.h"
#include "features/reports/domain/models/report_results.h"
#include "features/reports/domain/services/report_lookup_tab_model.h"

#include <QCoro/QCoroTask>
#include <QDate>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QStackedWidget;
class QLabel;
class QPushButton;
class QScrollArea;

namespace qev {

class ProgressSpinner;
class ReportGroupedLookupTab;
class ReportHubScreenShell;
class ReportHubWithTabs;
struct ChartModuleHandle;

// What the route gives a report page.
struct ReportPageInputs {
    QString accountKey;
    qint64 locationId = 0;
    QDate from;
    QDate to;
    ReportDeviceFilterScope deviceScope = ReportDeviceFilterScope::allSalesDevices;
    // Opens an invoice of the payment and tax lookups.
    std::function<void(QWidget *context, const QString &invoiceId)> openInvoice;
};

// What a page's loaded view is built with.
struct ReportLoadedContext {
    const ReportApiResult &result;
    QDate from;
    QDate to;
    const ChartModuleHandle &charts;
    std::function<void()> openDateFilter;
    // The window's language, in which quantities are written (0,5 or 0.5).
    bool vietnamese = true;
    // The report's title, as its page shows it: what its table is named by for screen readers.
    QString title;
};

// One report page: the report of `reportId` for the inputs' store and days, in the report shell
// (ReportHubScreenShell) titled by the reports menu, with the tabs "Báo cáo" and "Tra cứu" when
// the page has a lookup, else the content alone and a tune button at the end of the shell's header.
//
// The content follows reportInvoicesProvider's member for the page's key: a spinner while it
// loads, the failure's sentence and "Thử lại" when it failed, both in the shop's language (the
// retry loads the same key again and keeps the failure shown until the new result comes), else the loaded view, built
// once per result by the page's builder. The date filter (the header's "Lọc ngày", the tabs' tune button, the topping
// page's tune button) opens the report date dialog and replaces the location with the report's route for the chosen
// days ("/reports/<id>?from=…&to=…&device=all|this"): the route builds a new page for them. On desktop the page stands
// in the reports' split layout with its report selected. The page owns its widgets and keeps no data of its own.
class ReportPageScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    using LoadedViewBuilder = std::function<QWidget *(const ReportLoadedContext &context)>;

    ReportPageScreen(ProviderContainer &container, QString reportId, const QString &defaultTitle,
                     ReportPageInputs inputs, LoadedViewBuilder buildLoaded,
                     std::optional<ReportLookupTabConfig> lookup, QWidget *parent = nullptr);

    const ReportScreenParams &params() const { return m_params; }
    const ReportPageInputs &inputs() const { return m_inputs; }
    ReportHubScreenShell *shell() const { return m_shell; }
    ReportHubWithTabs *tabs() const { return m_tabs; }
    ReportGroupedLookupTab *lookupTab() const { return m_lookup; }
    QWidget *loadedView() const { return m_loaded; }
    QPushButton *retryButton() const { return m_retry; }
    QLabel *errorLabel() const { return m_error; }
    ProgressSpinner *spinner() const { return m_spinner; }

    // The retry of a failed load: the same key loads again.
    void retry();
    // Opens the report date dialog and, for a chosen period, goes to its route.
    QCoro::Task<void> openDateFilter();

protected:
    QWidget *buildForm(WidthClass widthClass) override;

private:
    void onLoad(const AsyncValue<ReportApiResult> &value);
    void show(QWidget *page);

    ProviderContainer &m_container;
    QString m_reportId;
    ReportPageInputs m_inputs;
    ReportScreenParams m_params;
    LoadedViewBuilder m_buildLoaded;
    bool m_retrying = false;

    QWidget *m_body;
    ReportHubScreenShell *m_shell;
    ReportHubWithTabs *m_tabs = nullptr;
    ReportGroupedLookupTab *m_lookup = nullptr;
    QStackedWidget *m_states;
    QWidget *m_loadingPage;
    ProgressSpinner *m_spinner;
    QWidget *m_errorPage;
    FailureSentenceLabel *m_error;
    RetryButton *m_retry;
    QScrollArea *m_scroll;
    QPointer<QWidget> m_loaded;
};

// The six report pages, each with the inputs of its route.
class CustomersReportScreen : public ReportPageScreen {
    Q_OBJECT
public:
    CustomersReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent = nullptr);
};

class PaymentMethodsReportScreen : public ReportPageScreen {
    Q_OBJECT
public:
    PaymentMethodsReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent = nullptr);
};

class ProductReportScreen : public ReportPageScreen {
    Q_OBJECT
public:
    ProductReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent = nullptr);
};

class StaffReportScreen : public ReportPageScreen {
    Q_OBJECT
public:
    StaffReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent = nullptr);
};

class TaxReportScreen : public ReportPageScreen {
    Q_OBJECT
public:
    TaxReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent = nullptr);
};

class ToppingReportScreen : public ReportPageScreen {
    Q_OBJECT
public:
    ToppingReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent = nullptr);
};

// The report page of a menu id ("customers", "payment-methods", "products", "staff", "tax",
// "topping"); null for any other id.
ReportPageScreen *createReportPage(ProviderContainer &container, const QString &reportId, ReportPageInputs inputs);

} // namespace qev
