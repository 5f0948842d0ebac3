#include "features/sales_history/domain/services/invoice_report_figures.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace qev::saleshistory {

namespace {

Money largestBucket(const std::array<Money, 25> &buckets) {
  return *std::max_element(buckets.begin(), buckets.end());
}

// The instants of local times by their day's offset from UTC, asked of the system once per day:
// asking it for each time costs a time-zone lookup per invoice. A day whose offset is the same
// at its start and at the next day's start keeps that offset all day; a day with a
// daylight-saving change between them has each of its times converted on its own.
class LocalInstants {
public:
  qint64 of(const QDateTime &at) {
    if (at.timeSpec() != Qt::LocalTime)
      return at.toMSecsSinceEpoch();
    const QDate day = at.date();
    auto offset = m_offsets.constFind(day.toJulianDay());
    if (offset == m_offsets.constEnd())
      offset = m_offsets.insert(day.toJulianDay(), steadyOffset(day));
    if (!*offset)
      return at.toMSecsSinceEpoch();
    constexpr qint64 msecsPerDay = 86400000;
    const qint64 unixEpochDay = QDate(1970, 1, 1).toJulianDay();
    return (day.toJulianDay() - unixEpochDay) * msecsPerDay +
           at.time().msecsSinceStartOfDay() - qint64(**offset) * 1000;
  }

private:
  static std::optional<int> steadyOffset(QDate day) {
    const int start = day.startOfDay().offsetFromUtc();
    const int next = day.addDays(1).startOfDay().offsetFromUtc();
    return start == next ? std::optional<int>(start) : std::nullopt;
  }

  QHash<qint64, std::optional<int>> m_offsets;
};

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
  LocalInstants instants;
  for (qsizetype i = 0; i < invoices.size(); ++i) {
    const Invoice &invoice = invoices.at(i);
    if (invoice.status == InvoiceStatus::cancelled)
      continue;
    const auto time = invoiceTime(invoice);
    places.push_back({time ? instants.of(*time) : 0, time.has_value(), i});
  }
  // Newest first, undated last, equal times in the order they came.
  const auto before = [](const Place &a, const Place &b) {
    if (a.dated != b.dated)
      return a.dated;
    if (a.dated && a.at != b.at)
      return a.at > b.at;
    return a.index < b.index;
  };
  // The back office lists a search newest first as a rule: then the invoices found are the
  // ones shown, shared rather than copied one by one.
  if (std::is_sorted(places.begin(), places.end(), before)) {
    if (places.size() == size_t(invoices.size()))
      return invoices;
  } else {
    std::sort(places.begin(), places.end(), before);
  }
  QList<Invoice> shown;
  shown.reserve(qsizetype(places.size()));
  for (const Place &place : places)
    shown.append(invoices.at(place.index));
  return shown;
}

} // namespace qev::saleshistory
