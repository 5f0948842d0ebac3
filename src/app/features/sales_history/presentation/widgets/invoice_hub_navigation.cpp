/*
 * Tells which of the hub's two pages a path stands for and builds the location that carries a
 * chosen period back to that page.
 */
#include "features/sales_history/presentation/widgets/invoice_hub_navigation.h"

namespace qev::saleshistory {

bool isInvoiceReportPath(const QString &path) {
    const QString report = QString::fromLatin1(kInvoiceReportPath);
    return path == report || path.endsWith(report);
}

InvoiceHubPlace invoiceHubPlace(const QString &path, const QString &device) {
    return {isInvoiceReportPath(path), reportDeviceScopeFromQuery(device)};
}

QString invoiceHubLocation(const InvoiceHubPlace &place, const ReportDateFilterResult &result) {
    // Only the flag survives from the path, so a prefix in front of it is not carried over.
    return reportPeriodLocation(QString::fromLatin1(place.onInvoiceReport ? kInvoiceReportPath : kSalesHistoryPath),
                                result);
}

} // namespace qev::saleshistory
