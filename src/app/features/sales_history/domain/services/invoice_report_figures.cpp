#include "features/sales_history/domain/services/invoice_report_figures.h"

#include <algorithm>

namespace qev::saleshistory {

namespace {

Money largestBucket(const std::array<Money, 25> &buckets) {
  return *std::max_element(buckets.begin(), buckets.end());
}

} // namespace

double InvoiceReportFigures::axisTop() const {
  const Money largest = largestBucket(hourBuckets);
  return largest > 0 ? largest.toDouble() * 1.15 : 1.0;
}

double InvoiceReportFigures::axisStep() const {
  return largestBucket(hourBuckets) > 0 ? axisTop() / 5 : 1.0;
}

std::optional<QDateTime> invoiceTime(const Invoice &invoice) {
  return invoice.paidAt ? invoice.paidAt : invoice.createdAt;
}

InvoiceReportFigures invoiceReportFigures(const QList<Invoice> &invoices) {
  InvoiceReportFigures f;
  for (const Invoice &invoice : invoices) {
    f.total += invoice.cart.grandTotal;
    f.tax += invoice.cart.totalTax;
    if (const auto time = invoiceTime(invoice)) {
      // Local hours, as the list and the dashboard show them.
      const int hour = std::clamp(time->toLocalTime().time().hour(), 0, 23);
      f.hourBuckets[size_t(hour)] += invoice.cart.grandTotal;
    }
  }
  f.count = invoices.size();
  f.subtotal = std::max(Money(), f.total - f.tax);
  f.average = f.count > 0 ? f.total.dividedBy(double(f.count)) : Money();
  return f;
}

QList<Invoice> shownInvoices(const QList<Invoice> &invoices) {
  QList<Invoice> shown;
  shown.reserve(invoices.size());
  for (const Invoice &invoice : invoices)
    if (invoice.status != InvoiceStatus::cancelled)
      shown.append(invoice);
  std::stable_sort(shown.begin(), shown.end(),
                   [](const Invoice &a, const Invoice &b) {
                     const auto ta = invoiceTime(a);
                     const auto tb = invoiceTime(b);
                     if (ta && tb)
                       return *ta > *tb;
                     return ta.has_value() && !tb.has_value();
                   });
  return shown;
}

} // namespace qev::saleshistory
