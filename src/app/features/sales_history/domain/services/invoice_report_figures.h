#pragma once

#include "core/utils/money.h"
#include "features/sales_history/domain/models/invoice.h"

#include <QList>

#include <array>
#include <optional>

namespace qev::saleshistory {

// The report tab's figures over the hub's invoices (cancelled ones already left
// out), in whole dong: the total and tax of their carts, the subtotal (total
// minus tax, never below 0), the count and the average (half up), and the
// totals by hour of day of their paid, else created, time. Bucket 24 closes the
// chart and always holds 0; an invoice without a time counts everywhere but in
// the buckets.
struct InvoiceReportFigures {
  Money total;
  Money tax;
  Money subtotal;
  qint64 count = 0;
  Money average;
  std::array<Money, 25> hourBuckets{};

  // The value axis: the largest bucket plus 15 %, else 1; lines every fifth of
  // it (1 when there is nothing).
  double axisTop() const;
  double axisStep() const;
};

InvoiceReportFigures invoiceReportFigures(const QList<Invoice> &invoices);

// When an invoice happened, for the lists and the chart: its paid time, else
// its created time.
std::optional<QDateTime> invoiceTime(const Invoice &invoice);

// The invoices the hub shows: cancelled ones out, sorted by time newest first,
// undated last (ties keep their order).
QList<Invoice> shownInvoices(const QList<Invoice> &invoices);

} // namespace qev::saleshistory
