#include "features/sales_history/domain/services/invoice_report_figures.h"

#include <algorithm>
#include <vector>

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
  // Ordered by each invoice's instant read once, and by place: comparing the times themselves
  // converts both on every comparison, and moving whole invoices costs more than their places.
  struct Place {
    qint64 at = 0;
    bool dated = false;
    qsizetype index = 0;
  };
  std::vector<Place> places;
  places.reserve(size_t(invoices.size()));
  for (qsizetype i = 0; i < invoices.size(); ++i) {
    const Invoice &invoice = invoices.at(i);
    if (invoice.status == InvoiceStatus::cancelled)
      continue;
    const auto time = invoiceTime(invoice);
    places.push_back({time ? time->toMSecsSinceEpoch() : 0, time.has_value(), i});
  }
  // Newest first, undated last, equal times in the order they came.
  std::sort(places.begin(), places.end(), [](const Place &a, const Place &b) {
    if (a.dated != b.dated)
      return a.dated;
    if (a.dated && a.at != b.at)
      return a.at > b.at;
    return a.index < b.index;
  });
  QList<Invoice> shown;
  shown.reserve(qsizetype(places.size()));
  for (const Place &place : places)
    shown.append(invoices.at(place.index));
  return shown;
}

} // namespace qev::saleshistory
