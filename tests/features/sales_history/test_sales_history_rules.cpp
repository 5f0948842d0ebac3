/*
 * Checks the rules that turn route text into a date range, a range into a subtitle and a link, and
 * a list of invoices into report figures. The inputs are built in memory and today's date is
 * passed in, so the expected values don't depend on the clock. The date cases are table-driven,
 * while the other slots compare fixed examples directly. The slots share no state and can run in
 * any order.
 */
#include "features/reports/domain/models/report_date_filter.h"
#include "features/sales_history/domain/services/invoice_report_figures.h"
#include "features/sales_history/domain/services/sales_history_dates.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace qev::saleshistory;

namespace {

// Puts both times on one fixed day, so cases differ only by clock time. A missing time leaves that
// field as Invoice constructs it. Status defaults to paid even when no payment time is given, as
// with invoice C below.
Invoice invoice(const QString &code, qint64 total, qint64 tax,
                std::optional<QTime> paid, std::optional<QTime> created,
                InvoiceStatus status = InvoiceStatus::paid) {
  Invoice i;
  i.invoiceNumber = code;
  i.status = status;
  i.cart.grandTotal = total;
  i.cart.totalTax = tax;
  const QDate day(2024, 3, 5);
  if (paid)
    i.paidAt = QDateTime(day, *paid);
  if (created)
    i.createdAt = QDateTime(day, *created);
  return i;
}

} // namespace

class SalesHistoryRulesTest : public QObject {
  Q_OBJECT
private Q_SLOTS:
  // Qt Test calls this by its _data suffix before routeDates and runs that slot once per row. The
  // column names and types must match the QFETCH calls there.
  void routeDates_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no dates: today") << ""
                                     << ""
                                     << "2024-06-16 2024-06-16";
    QTest::newRow("from alone: that day") << "2024-03-01"
                                          << ""
                                          << "2024-03-01 2024-03-01";
    QTest::newRow("both") << "2024-03-01"
                          << "2024-03-31"
                          << "2024-03-01 2024-03-31";
    // Out-of-range parts roll forward instead of being rejected: month 13 of 2024 becomes January
    // 2025.
    QTest::newRow("month 13 carries over") << "2024-13-01"
                                           << ""
                                           << "2025-01-01 2025-01-01";
    // 2024 is a leap year, so February has 29 days and the 30th lands on 1 March.
    QTest::newRow("30 February carries over") << "2024-02-30"
                                              << ""
                                              << "2024-03-01 2024-03-01";
    QTest::newRow("leading zeros optional") << "2024-3-5"
                                            << ""
                                            << "2024-03-05 2024-03-05";
    // A start that can't be read counts as missing, so the range falls back to today.
    QTest::newRow("slashes: today") << "2024/03/01"
                                    << ""
                                    << "2024-06-16 2024-06-16";
    QTest::newRow("month only: today") << "2024-03"
                                       << ""
                                       << "2024-06-16 2024-06-16";
    // An unreadable end falls back to the start, not to today, which would give 2024-06-16 here.
    QTest::newRow("bad end: the start") << "2024-03-01"
                                        << "abc"
                                        << "2024-03-01 2024-03-01";
    // The ends are not swapped, so code using the range can meet a start later than its end.
    QTest::newRow("reversed kept") << "2024-03-09"
                                   << "2024-03-01"
                                   << "2024-03-09 2024-03-01";
  }
  void routeDates() {
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    const SalesHistoryRange r = salesHistoryRange(from, to, QDate(2024, 6, 16));
    // Joining both dates lets one comparison cover the whole range.
    QCOMPARE(r.start.toString(Qt::ISODate) + ' ' + r.end.toString(Qt::ISODate),
             expected);
  }

  void subtitleAndRoutes() {
    QCOMPARE(salesHistorySubtitle({QDate(2024, 3, 5), QDate(2024, 3, 5)}),
             QString("05/03/2024"));
    QCOMPARE(salesHistorySubtitle({QDate(2024, 3, 1), QDate(2024, 3, 5)}),
             QString("01/03/2024 – 05/03/2024"));
    const ReportDateFilterResult chosen{
        QDateTime(QDate(2024, 3, 1), QTime(0, 0)),
        QDateTime(QDate(2024, 3, 31), QTime(0, 0)),
        ReportDeviceFilterScope::thisSalesDevice};
    QCOMPARE(
        reportPeriodLocation("/sales-history", chosen),
        QString("/sales-history?from=2024-03-01&to=2024-03-31&device=this"));
    ReportDateFilterResult all = chosen;
    all.deviceScope = ReportDeviceFilterScope::allSalesDevices;
    QCOMPARE(
        reportPeriodLocation("/reports/invoices", all),
        QString("/reports/invoices?from=2024-03-01&to=2024-03-31&device=all"));
    // Case is ignored for "this"; empty or unknown text widens to all devices.
    QCOMPARE(reportDeviceScopeFromQuery("THIS"),
             ReportDeviceFilterScope::thisSalesDevice);
    QCOMPARE(reportDeviceScopeFromQuery(""),
             ReportDeviceFilterScope::allSalesDevices);
    QCOMPARE(reportDeviceScopeFromQuery("that"),
             ReportDeviceFilterScope::allSalesDevices);
  }

  // The report tab's figures, and the rows the hub lists.
  void reportFigures() {
    const QList<Invoice> invoices{
        invoice("A", 100000, 10000, QTime(23, 40), QTime(23, 0)),
        invoice("B", 50000, 0, std::nullopt, QTime(7, 15),
                InvoiceStatus::draft),
        invoice("C", 0, 0, std::nullopt, std::nullopt)};
    const InvoiceReportFigures f = invoiceReportFigures(invoices);
    // The draft B counts towards the total: 100000 + 50000 + 0 = 150000.
    QCOMPARE(f.total, Money(150000));
    QCOMPARE(f.tax, Money(10000));
    QCOMPARE(f.subtotal, Money(140000));
    QCOMPARE(f.count, qint64(3));
    // C has no amount but still counts as an invoice: 150000 / 3 = 50000. Without it, the average
    // below is 150000 / 2 = 75000.
    QCOMPARE(f.average, Money(50000));
    QCOMPARE(f.hourBuckets[23], Money(100000));
    // B has no payment time, so its creation time, 7:15, picks the hour.
    QCOMPARE(f.hourBuckets[7], Money(50000));
    QCOMPARE(f.hourBuckets[24], Money(0));
    // The top sits 15% above the tallest bucket, 100000 * 1.15 = 115000, and a step is a fifth of
    // that, 23000.
    QCOMPARE(f.axisTop(), 115000.0);
    QCOMPARE(f.axisStep(), 23000.0);

    const InvoiceReportFigures two = invoiceReportFigures(invoices.mid(0, 2));
    QCOMPARE(two.average, Money(75000));
    const InvoiceReportFigures taxed = invoiceReportFigures(
        {invoice("T", 1000, 5000, std::nullopt, std::nullopt)});
    // Tax above the total would give 1000 - 5000 = -4000, and the subtotal stops at zero.
    QCOMPARE(taxed.subtotal, Money(0));
    const InvoiceReportFigures none = invoiceReportFigures({});
    // An empty list must not divide by its zero count.
    QCOMPARE(none.average, Money(0));
    QCOMPARE(none.axisTop(), 1.0);
    // With no sales both top and step are 1, so the step is not a fifth of the top here.
    QCOMPARE(none.axisStep(), 1.0);
    InvoiceReportFigures million;
    million.hourBuckets[12] = 1000000;
    QCOMPARE(million.axisTop(), 1150000.0);
    QCOMPARE(million.axisStep(), 230000.0);

    QList<Invoice> listed = invoices;
    listed.append(invoice("X", 1, 0, QTime(12, 0), std::nullopt,
                          InvoiceStatus::cancelled));
    QStringList codes;
    for (const Invoice &i : shownInvoices(listed))
      codes << i.invoiceNumber;
    // Only the cancelled X drops out; the draft B stays and the order is kept.
    QCOMPARE(codes, (QStringList{"A", "B", "C"}));
  }
};

QEV_TEST_CLASS(SalesHistoryRulesTest)
#include "test_sales_history_rules.moc"
