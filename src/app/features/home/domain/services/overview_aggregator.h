#pragma once

#include "features/home/domain/models/overview_snapshot.h"

#include <QJsonObject>
#include <QList>

#include <optional>

namespace qev {

struct InvoiceDto;

// Works out the dashboard's snapshot from the period's invoices, the open orders (counted and
// summed by the caller) and the rows of the product revenue report. Pure: no state, no failure on
// data; values that do not read count as 0, dates that do not read as none.
class OverviewAggregator {
public:
    // The best sellers come from `reportTopProducts` when it holds any, else from the invoices'
    // lines; sorted by quantity, then amount, both descending; at most 5.
    static OverviewSnapshot fromDtos(const QList<InvoiceDto> &invoices, qint64 openOrderCount,
                                     const std::optional<QList<OverviewTopProduct>> &reportTopProducts,
                                     Money openOrderAmount);

    // One report row: its "product_name" (else "productName"), trimmed; none without a name.
    static std::optional<OverviewTopProduct> topProductFromReportRow(const QJsonObject &row);
    // Products of exactly the same name as one, in the order they first appear.
    static QList<OverviewTopProduct> mergeTopProductsByName(const QList<OverviewTopProduct> &products);

    // When an invoice happened: its "invoice_date", only when that is none its "reg_dttm"; an ISO
    // date-time, else one that begins "yyyy-MM-dd HH:mm[:ss]"; in local time.
    static std::optional<QDateTime> invoiceTime(const InvoiceDto &invoice);
    static OverviewInvoiceStatus invoiceStatus(const InvoiceDto &invoice);
};

} // namespace qev
