#pragma once

#include "features/reports/domain/models/report_date_filter.h"

#include <QString>

namespace qev::saleshistory {

inline constexpr char kSalesHistoryPath[] = "/sales-history";
inline constexpr char kInvoiceReportPath[] = "/reports/invoices";

// Where the hub stands: on "/sales-history" or as the invoices report, and the device scope its
// route carries (which the date filter opens with).
struct InvoiceHubPlace {
    bool onInvoiceReport = false;
    ReportDeviceFilterScope deviceScope = ReportDeviceFilterScope::allSalesDevices;

    bool operator==(const InvoiceHubPlace &) const = default;
};

// "/reports/invoices", or a path that ends with it.
bool isInvoiceReportPath(const QString &path);
// The place of a hub shown for `path` with the query's "device" value (none when absent).
InvoiceHubPlace invoiceHubPlace(const QString &path, const QString &device);

// The location a chosen period takes the hub to (replacing the current one):
// "/reports/invoices?from=…&to=…&device=all|this" on the invoices report, else the same query
// on "/sales-history".
QString invoiceHubLocation(const InvoiceHubPlace &place, const ReportDateFilterResult &result);

} // namespace qev::saleshistory
