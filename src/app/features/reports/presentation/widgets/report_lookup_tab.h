#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "features/reports/domain/services/report_lookup_tab_model.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qev {

// Opens the detail of an invoice over `context` (the sales history's invoice detail, given by the
// route table: the reports do not reach into the sales history themselves).
using ReportInvoiceOpener = std::function<void(QWidget *context, const QString &invoiceId)>;

class FailureSentenceLabel;
class IconLineEdit;
class ProgressSpinner;

// The lookup tab of a report page: the report's invoice-level rows for the page's range, grouped
// by day, with a search field that filters the loaded rows (nothing is requested again), the
// filter menu "Lọc" when the lookup has options (its choice is sent to the back office and shown
// as "Đang lọc: <label>"), summary cards from the result's totals for the product, staff and
// customer lookups, and, for the payment and tax lookups, rows that open the invoice detail
// through `openInvoice` (rows with no invoice id, or a tab without an opener, do nothing).
//
// The tab loads nothing until it is first shown. The chosen filter and the search text belong to
// the tab and survive setParams (a new range): the lookup is then loaded for the new range with
// the same filter. The load is reportLookupProvider's member for the request, followed while the
// tab lives (the container drops it once no tab follows it).
class ReportGroupedLookupTab : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ReportGroupedLookupTab(ProviderContainer &container, ReportLookupTabConfig config,
                           ReportInvoiceOpener openInvoice = {}, QWidget *parent = nullptr);

    const ReportLookupTabConfig &config() const { return m_config; }
    void setParams(const ReportScreenParams &params);
    QString filterId() const { return m_filterId; }
    // Chooses a filter option as the menu does.
    void chooseFilter(const QString &filterId);
    // The request the tab follows (none before it was first shown).
    std::optional<ReportLookupRequest> request() const { return m_request; }

    IconLineEdit *searchField() const { return m_search; }
    QToolButton *filterButton() const { return m_filterButton; }

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void onLoad(const AsyncValue<ReportLookupResult> &value);
    void showRows();
    void openMenu();
    QColor readableOnTab(const QColor &color) const;
    void openInvoice(const QJsonObject &row);

    ProviderContainer &m_container;
    ReportLookupTabConfig m_config;
    ReportInvoiceOpener m_openInvoice;
    QString m_filterId;
    std::optional<ReportLookupRequest> m_request;
    ProviderSubscription m_subscription;
    ReportLookupRows m_rows;
    std::optional<ReportLookupResult> m_result;

    QWidget *m_searchBand;
    IconLineEdit *m_search;
    QToolButton *m_filterButton = nullptr;
    QLabel *m_filterLine;
    QWidget *m_cards;
    QWidget *m_divider;
    QStackedWidget *m_body;
    QWidget *m_loadingPage;
    ProgressSpinner *m_spinner;
    FailureSentenceLabel *m_error;
    QWidget *m_errorPage;
    QLabel *m_empty;
    QScrollArea *m_scroll;
    QPointer<QWidget> m_list;
};

} // namespace qev
