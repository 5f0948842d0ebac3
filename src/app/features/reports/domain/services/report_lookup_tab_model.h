#pragma once

#include "features/reports/domain/models/report_results.h"
#include "features/reports/domain/services/report_page_figures.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qev {

// What the report lookup tab shows, free of widgets: its configuration per report, the extra
// filter its choice sends, the search over loaded rows, the cells of a row and the summary
// figures. The tab widget (presentation/widgets/report_lookup_tab.h) only draws these.

// One choice of the lookup's filter menu; the empty id means no filter.
struct ReportLookupFilterOption {
    QString id;
    QString label;
    bool operator==(const ReportLookupFilterOption &) const = default;
};

// Turns a filter id into the extra request filter.
using ReportLookupFilterParser = std::function<QJsonObject(const QString &filterId)>;

// The inputs of one lookup tab, fixed for its life (the parameters change with the page).
struct ReportLookupTabConfig {
    ReportLookupKind kind = ReportLookupKind::product;
    ReportScreenParams params;
    QList<ReportLookupFilterOption> filterOptions;
    QString initialFilterId;
    ReportLookupFilterParser filterParser; // may be empty
};

// The five lookups of the report pages.
ReportLookupTabConfig customerLookupTab(const ReportScreenParams &params);
ReportLookupTabConfig paymentLookupTab(const ReportScreenParams &params);
ReportLookupTabConfig productLookupTab(const ReportScreenParams &params);
ReportLookupTabConfig employeeLookupTab(const ReportScreenParams &params);
ReportLookupTabConfig taxLookupTab(const ReportScreenParams &params);

// The filter sent with the lookup for the chosen `filterId`: the tab's parser when it has one;
// else parseTaxLookupFilter for the tax kind; else {"payment_type": id} for the payment kind
// with a chosen id; else nothing.
QJsonObject reportLookupExtraFilter(const ReportLookupTabConfig &config, const QString &filterId);
// The label of the chosen option, shown after "Đang lọc: "; none for the empty id or an id that
// is not among the options.
std::optional<QString> reportLookupActiveFilterLabel(const ReportLookupTabConfig &config, const QString &filterId);

// The id of the invoice a payment or tax row opens: "invoice_id", else "id" (the first that is
// not null), as text; empty when there is none.
QString reportLookupInvoiceId(const QJsonObject &row);
// Whether rows of `kind` open the invoice detail.
bool reportLookupOpensInvoice(ReportLookupKind kind);

// The payment type of a row: "payment_type", else "payment_type_id"; "1" cash, "2" card, "3"
// voucher, anything else other.
enum class ReportLookupPaymentType { cash, card, voucher, other };
ReportLookupPaymentType reportLookupPaymentType(const QJsonObject &row);

// The cells of one row, by kind:
//  product:  name, quantity (count), amount
//  employee, customer: name, invoice count (count), amount
//  payment:  invoice code, customer name ("--" when none), time, amount
//  tax:      invoice code, time, customer name ("Khách lẻ" when none), amount, tax
struct ReportLookupRowCells {
    QString name;        // product, staff or customer name; the customer of payment and tax rows
    QString invoiceCode; // "--" when missing (payment and tax)
    QString time;        // "HH:mm:ss", or "--" (payment and tax)
    double count = 0;
    double amount = 0;
    double tax = 0;
    ReportLookupPaymentType paymentType = ReportLookupPaymentType::other;
    bool operator==(const ReportLookupRowCells &) const = default;
};
ReportLookupRowCells reportLookupRowCells(ReportLookupKind kind, const QJsonObject &row);

// One summary figure of the lookup: an amount or a count (a whole number), or a quantity (kept
// with its decimals).
struct ReportLookupSummaryCard {
    QString label;
    double value = 0;
    reportfigures::Accent accent = reportfigures::Accent::green;
    bool quantity = false;
    bool operator==(const ReportLookupSummaryCard &) const = default;
};
// The cards of the product, employee and customer lookups, from the result's sub-totals and
// count (never from the rows shown); none for the payment and tax lookups.
QList<ReportLookupSummaryCard> reportLookupSummaryCards(ReportLookupKind kind, const ReportLookupResult &result);

// The loaded rows of a lookup with their search keys, computed once per result.
class ReportLookupRows {
public:
    ReportLookupRows() = default;
    ReportLookupRows(ReportLookupKind kind, QList<QJsonObject> rows);

    // The rows in their order whose keys contain the search text trimmed and lower-cased (plain
    // substring, accents count); every row for an empty search.
    QList<QJsonObject> matching(const QString &searchText) const;
    const QList<QJsonObject> &rows() const { return m_rows; }

private:
    QList<QJsonObject> m_rows;
    QList<QStringList> m_keys; // lower-cased, one list per row
};

} // namespace qev
