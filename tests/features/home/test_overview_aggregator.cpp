/*
 * Checks how OverviewAggregator turns a period's invoices into dashboard figures: payment rows,
 * revenue by hour, the newest invoices and the best sellers. Table rows hold JSON text that is
 * parsed into InvoiceDto, passed to fromDtos, and the resulting snapshot is flattened to short
 * strings for comparison. The time zone test instead builds its invoices directly and compares the
 * snapshot with a slower reference worked out here from invoiceTime. That reference trusts
 * invoiceTime and invoiceStatus, so the tables of literal hours and statuses are what pin those
 * two down.
 */
#include "features/home/domain/services/overview_aggregator.h"
#include "features/sales_history/data/dtos/invoice_dto.h"
#include "test_registry.h"
#include "time_zone_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTest>

#include <algorithm>

using namespace qev;

namespace {

// Invoice rows written with single quotes, read as the search reads them.
QList<InvoiceDto> invoices(const char *rows) {
    // Each apostrophe becomes a double quote, so a value in the rows cannot contain one. Text that
    // does not parse gives an empty array, hence an empty list and not an error.
    QList<InvoiceDto> out;
    const QJsonArray list = QJsonDocument::fromJson(QByteArray(rows).replace('\'', '"')).array();
    for (const QJsonValue &row : list) out.append(InvoiceDto::fromJson(normalizeInvoiceResponse(row.toObject())));
    return out;
}

// Count first, then the amount in dong: two payments worth 70 000 read "2/70000".
QString rowText(const OverviewPaymentRow &row) { return QStringLiteral("%1/%2").arg(row.count).arg(row.amount.dong()); }

// Keeps the order of the list, so a comparison also checks the ranking. Each product reads "name
// quantity/amount".
QString productsText(const QList<OverviewTopProduct> &products) {
    QStringList out;
    for (const OverviewTopProduct &p : products)
        out << QStringLiteral("%1 %2/%3").arg(p.name).arg(p.quantity).arg(p.amount.dong());
    return out.join(", ");
}

// The hours and the newest five worked out from invoiceTime, one invoice at a time.
struct TimesByInvoiceTime {
    // Ascending by hour, holding just the hours in which some invoice has a readable time.
    QList<OverviewHourlyRevenuePoint> hours;
    QList<OverviewRecentInvoice> recent;
};

// Reference result for the time zone test. It asks invoiceTime about each invoice separately, so a
// quicker route inside fromDtos has something plain to be measured against. Each invoice among the
// newest five must have an invoiceNumber, because it is dereferenced without a check.
TimesByInvoiceTime timesByInvoiceTime(const QList<InvoiceDto> &list) {
    QMap<int, Money> byHour;
    QList<qsizetype> order;
    QList<std::optional<qint64>> instants;
    for (qsizetype i = 0; i < list.size(); ++i) {
        order.append(i);
        const auto time = OverviewAggregator::invoiceTime(list.at(i));
        // An invoice without a readable time adds to no hour, yet keeps its place in the order and
        // can still be listed as recent.
        if (time) byHour[time->time().hour()] += list.at(i).amount;
        instants.append(time ? std::optional(time->toMSecsSinceEpoch()) : std::nullopt);
    }
    // Timed invoices come before untimed ones, and later instants before earlier ones. Equal
    // instants, or two missing ones, compare as neither before the other, so the stable sort
    // leaves them in list order. Instants are compared and not wall times, because a repeated hour
    // makes wall times ambiguous.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        if (instants.at(a).has_value() != instants.at(b).has_value()) return instants.at(a).has_value();
        return instants.at(a) && *instants.at(a) > *instants.at(b);
    });
    TimesByInvoiceTime out;
    for (auto it = byHour.constBegin(); it != byHour.constEnd(); ++it) out.hours.append({it.key(), it.value()});
    // The minimum is needed because first(n) requires n to be no larger than the list.
    for (qsizetype i : order.first(std::min<qsizetype>(5, order.size()))) {
        const InvoiceDto &invoice = list.at(i);
        out.recent.append({*invoice.invoiceNumber, invoice.amount, OverviewAggregator::invoiceStatus(invoice),
                           OverviewAggregator::invoiceTime(invoice)});
    }
    return out;
}

} // namespace

// Qt Test runs each "_data" slot before the slot of the same name and then calls that slot once
// per row. The QFETCH names and types must match the columns added there.
class OverviewAggregatorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Payment rows: cash | card and transfer | voucher | points, each "count/amount".
    void payments_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("expected");
        auto add = [](const char *name, const char *rows, const char *expected) {
            QTest::newRow(name) << QByteArray(rows) << QString(expected);
        };
        add("nothing", "[]", "0/0|0/0|0/0|0/0");
        add("an unknown line type counts nowhere, totals unused",
            "[{'payment_by_cash':50000,'payments':[{'payment_type':9,'amount':50000}]}]", "0/0|0/0|0/0|0/0");
        // Without payment lines the per-kind totals stand in, one payment for each non-zero total:
        // 50 000 + 20 000 gives 2/70000, while the zero voucher total adds no count.
        add("totals without lines: bank and prepaid both card, zero voucher nothing",
            "[{'payment_by_bank':50000,'payment_by_prepaid':20000,'payment_by_voucher':0}]", "0/0|2/70000|0/0|0/0");
        // A dot is a decimal point and a comma makes the text unreadable: 12000 + 12 + 0 = 12012.
        // The unreadable line still counts, so the count is 3.
        add("line amounts as text",
            "[{'payments':[{'paymentType':1,'amount':'12000'},{'paymentType':1,'amount':'12.000'},"
            "{'paymentType':1,'amount':'1,000'}]}]",
            "3/12012|0/0|0/0|0/0");
        // 3 is the voucher the sale screen writes; 4, prepaid, counts as card.
        add("every kind, zero and negative lines count",
            "[{'payments':[{'payment_type':'2','amount':30000},{'paymentType':3,'amount':0},"
            "{'paymentType':4,'amount':-5000},{'paymentType':5,'amount':1000}]},{'payment_by_cash':'25000'}]",
            "1/25000|2/25000|1/0|1/1000");
    }
    // In the last row the card lines give 30 000 - 5 000 = 25 000 with count 2, and the second
    // invoice, having no lines, supplies the cash row from its total.
    void payments() {
        QFETCH(QByteArray, rows);
        QFETCH(QString, expected);
        const OverviewSnapshot s = OverviewAggregator::fromDtos(invoices(rows.constData()), 3, std::nullopt, 45000);
        QCOMPARE(QStringList({rowText(s.cashPayments), rowText(s.cardTransferPayments), rowText(s.voucherPayments),
                              rowText(s.pointPayments)})
                     .join('|'),
                 expected);
        // The snapshot holds the cash figures twice, on their own and as a payment row, and the
        // two must agree.
        QCOMPARE(s.cashAmount, s.cashPayments.amount);
        QCOMPARE(s.cashCount, s.cashPayments.count);
        QCOMPARE(s.openOrderCount, qint64(3));
        QCOMPARE(s.openOrderAmount, Money(45000));
    }

    // Times, statuses and codes: "hours" lists hour:amount; "recent" the codes newest first with
    // their status.
    void timesStatusesCodes_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("recent");
        auto add = [](const char *name, const char *rows, const char *hours, const char *recent) {
            QTest::newRow(name) << QByteArray(rows) << QString(hours) << QString(recent);
        };
        add("invoice date with a blank", "[{'invoice_code':'A','amount':1000,'invoice_date':'2024-05-01 14:35:00'}]",
            "14:1000", "A pending");
        // A has no time although its registration is readable, so its 500 is missing from the
        // hours and it sorts after B.
        add("unreadable invoice date does not fall back to the registration",
            "[{'invoice_code':'A','amount':500,'invoice_date':'soon','reg_dttm':'2024-05-01 09:00:00'},"
            "{'invoice_code':'B','amount':700,'invoice_date':'2024-05-01 08:10'}]",
            "8:700", "B pending, A pending");
        add("registration time when there is no invoice date",
            "[{'invoice_code':'A','amount':500,'reg_dttm':'2024-05-01T09:05:00.250'}]", "9:500", "A pending");
        // The trailing text is not read as a zone: the hour stays 7 wherever the test runs.
        add("a leading date and time with something after",
            "[{'invoice_code':'A','amount':1,'invoice_date':'2024-05-01 07:45 (GMT+7)'}]", "7:1", "A pending");
        add("two in one hour",
            "[{'amount':1,'invoice_date':'2024-05-01 10:01:00'},{'amount':2,'invoice_date':"
            "'2024-05-01 10:59:00'},{'amount':4,'invoice_date':'2024-05-01 09:00:00'}]",
            "9:4, 10:3", "N/A pending, N/A pending, N/A pending");
        // A and B share payment status 2, but display status 3 wins and makes A cancelled. C has
        // no status and is paid because the paid amount covers the total; D, with a zero total and
        // nothing paid, stays pending.
        add("statuses",
            "[{'invoice_code':'A','disp_status':'3','payment_status':'2','invoice_date':'2024-05-01 10:00:00'},"
            "{'invoice_code':'B','disp_status':'1','payment_status':'2','invoice_date':'2024-05-01 09:00:00'},"
            "{'invoice_code':'C','amount':100000,'pay_amount':100000,'invoice_date':'2024-05-01 08:00:00'},"
            "{'invoice_code':'D','amount':0,'invoice_date':'2024-05-01 07:00:00'}]",
            "7:0, 8:100000, 9:0, 10:0", "A cancelled, B paid, C paid, D pending");
        // A blank code falls back to "#" and the invoice id, a code is trimmed, and with neither
        // the text is N/A.
        add("codes",
            "[{'invoice_code':'  ','invoice_id':'77','invoice_date':'2024-05-01 10:00:00'},"
            "{'invoice_code':' HD1 ','invoice_date':'2024-05-01 09:00:00'},{'invoice_date':'2024-05-01 08:00:00'}]",
            "8:0, 9:0, 10:0", "#77 pending, HD1 pending, N/A pending");
        // Invoice 4 has no time and ranks last, and 1 is the oldest of the six timed ones, so
        // these two drop out. The hours still include 1.
        add("seven invoices: the newest five",
            "[{'invoice_code':'1','invoice_date':'2024-05-01 01:00:00'},{'invoice_code':'2','invoice_date':'2024-05-01 02:00:00'},"
            "{'invoice_code':'3','invoice_date':'2024-05-01 03:00:00'},{'invoice_code':'4'},"
            "{'invoice_code':'5','invoice_date':'2024-05-01 05:00:00'},{'invoice_code':'6','invoice_date':'2024-05-01 06:00:00'},"
            "{'invoice_code':'7','invoice_date':'2024-05-01 07:00:00'}]",
            "1:0, 2:0, 3:0, 5:0, 6:0, 7:0", "7 pending, 6 pending, 5 pending, 3 pending, 2 pending");
    }
    void timesStatusesCodes() {
        QFETCH(QByteArray, rows);
        QFETCH(QString, hours);
        QFETCH(QString, recent);
        const QList<InvoiceDto> list = invoices(rows.constData());
        const OverviewSnapshot s = OverviewAggregator::fromDtos(list, 0, std::nullopt, 0);
        QStringList hourTexts;
        for (const auto &p : s.hourlyRevenue) hourTexts << QStringLiteral("%1:%2").arg(p.hour).arg(p.amount.dong());
        QCOMPARE(hourTexts.join(", "), hours);
        // Indexed by the numeric value of the status, so the words must stay in the order of the
        // enum.
        static const QStringList statuses{"pending", "paid", "cancelled"};
        QStringList recentTexts;
        for (const auto &r : s.recentInvoices) recentTexts << r.code + ' ' + statuses.at(int(r.status));
        QCOMPARE(recentTexts.join(", "), recent);
        // Count and revenue include invoices without a readable time. With the unreadable date
        // above, revenue is 1200 though the hours add up to 700.
        QCOMPARE(s.invoiceCount, qint64(list.size()));
        Money revenue;
        for (const InvoiceDto &i : list) revenue += i.amount;
        QCOMPARE(s.revenue, revenue);
    }

    // A time with a zone counts in the local hour it falls on.
    void zonedTimeInLocalHour() {
        const OverviewSnapshot s = OverviewAggregator::fromDtos(
            invoices("[{'amount':5,'invoice_date':'2024-05-01T03:30:00Z'}]"), 0, {}, 0);
        // Qt converts 03:30 UTC to the machine's own zone, so the test holds anywhere; at UTC+7
        // the hour is 10.
        const int local = QDateTime(QDate(2024, 5, 1), QTime(3, 30), Qt::UTC).toLocalTime().time().hour();
        QCOMPARE(s.hourlyRevenue, (QList<OverviewHourlyRevenuePoint>{{local, 5}}));
        QCOMPARE(s.recentInvoices.first().date->timeSpec(), Qt::LocalTime);
    }

    // Every way an invoice time is written, around the days Berlin's clocks change (the skipped
    // hour, the repeated one, instants on both sides of each change): the hours and the newest five
    // are those invoiceTime gives each invoice, in both zones the shop runs in, for the whole list
    // and for each run of seven in it.
    void timesAgreeWithInvoiceTime_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin");
        QTest::newRow("Ho Chi Minh City") << QByteArray("Asia/Ho_Chi_Minh");
    }
    void timesAgreeWithInvoiceTime() {
        QFETCH(QByteArray, zone);
        // Must stay alive until the last check, since both the aggregator and the reference
        // convert to the local zone.
        const testsupport::TimeZoneScope scope(zone);
        // In Berlin, 00:45Z on 27 October is 02:45 summer time and 01:15Z is 02:15 winter time:
        // the later instant has the earlier wall time, so sorting by wall time would fail here.
        const QStringList written{"2024-03-30 23:30:00",
                                  "2024-03-31 01:59:00",
                                  "2024-03-31 02:30:00",
                                  "2024-03-31T00:30:00Z",
                                  "2024-03-31 03:01:00",
                                  "2024-03-31T01:30:00+00:00",
                                  "2024-03-31 02:00",
                                  "2024-03-31 03:00:00.999",
                                  "2024-10-26 23:59:59",
                                  "2024-10-27 01:45:00",
                                  "2024-10-27 02:30:00",
                                  "2024-10-27T00:45:00Z",
                                  "2024-10-27T01:15:00Z",
                                  "2024-10-27 02:59:59,5",
                                  "2024-10-27 03:10:00",
                                  "2024-10-27T02:30",
                                  "2024-10-27 02",
                                  "2024-10-27 02:20 (GMT+1)",
                                  "2024-10-27",
                                  " 2024-10-27 04:00:00 ",
                                  "2024-10-27 24:00:00",
                                  "2024-02-30 10:00:00",
                                  "soon",
                                  "",
                                  "2024-03-30T22:59:59Z",
                                  "2024-03-30T10:00:00-05:00",
                                  "2024-03-30T08:00:00+0700",
                                  "2024-10-28T00:30:00+02:00",
                                  "2024-10-27T22:00:00.5z",
                                  "2024-10-27T10:00:00+24:00"};
        QList<InvoiceDto> list;
        for (qsizetype i = 0; i < written.size(); ++i) {
            InvoiceDto invoice;
            // The code is the index into the written times, so a mismatch among the newest five
            // points back to its text.
            invoice.invoiceNumber = QString::number(i);
            // Distinct powers of two make an hour's sum reveal which invoices fell into it: 5
            // means numbers 0 and 2. The cast keeps the shift in 64 bits.
            invoice.amount = Money(qint64(1) << i);
            invoice.invoiceDate = written.at(i);
            list.append(invoice);
        }
        // A failing QCOMPARE returns from this lambda alone, so the caller has to look at
        // currentTestFailed after each call.
        const auto check = [](const QList<InvoiceDto> &part) {
            const OverviewSnapshot s = OverviewAggregator::fromDtos(part, 0, std::nullopt, 0);
            const TimesByInvoiceTime expected = timesByInvoiceTime(part);
            QCOMPARE(s.hourlyRevenue, expected.hours);
            QCOMPARE(s.recentInvoices, expected.recent);
        };
        check(list);
        if (QTest::currentTestFailed()) return;
        // The whole list shows just its five newest invoices. Sliding a window of seven over the
        // 30 entries, 24 windows in total, brings older and unreadable times into the newest five
        // as well.
        for (qsizetype first = 0; first + 7 <= list.size(); ++first) {
            check(list.mid(first, 7));
            if (QTest::currentTestFailed()) QFAIL(qPrintable(QStringLiteral("from %1").arg(written.at(first))));
        }
    }

    // Best sellers from the report when it has any, merged by name; else from the lines.
    void bestSellers_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<QString>("expected");
        auto add = [](const char *name, const char *rows, const char *report, const char *expected) {
            QTest::newRow(name) << QByteArray(rows) << QByteArray(report) << QString::fromUtf8(expected);
        };
        // The second line has no name but joins Trà through P1, its zero quantity counting as one:
        // 2 + 1 = 3 and 20 000 + 10 000 = 30 000. The unreadable amount gives way to issue_amount,
        // the line with neither id nor name is dropped, and product 7 shows its id as its name.
        const char *lines = "[{'details':[{'productId':'P1','productName':'Trà','quantity':2,'amount':20000},"
                            "{'product_id':'P1','quantity':0,'amount':10000},"
                            "{'productName':' Trà đào ','amount':'abc','issue_amount':30000},"
                            "{'quantity':5},{'productId':7,'quantity':'x','amount':-1000}]}]";
        add("from lines: zero counts one, keyed by id then name, bad totals pass on", lines, "[]",
            "Trà 3/30000, Trà đào 1/30000, 7 1/-1000");
        // Cà phê sums to 3 + 2 = 5 and 100 000, which puts it ahead of Bánh at the same quantity.
        // The blank name is dropped despite its quantity of 9, and Kem's negative quantity becomes
        // 0.
        add("report merged, ties by amount", "[]",
            "[{'product_name':'Cà phê','quantity':3,'amount':60000},{'productName':'Cà phê','quantity':'2','amount':'40000'},"
            "{'product_name':'Bánh','quantity':5,'amount':50000},{'product_name':'  ','quantity':9},"
            "{'product_name':'Kem','quantity':-2,'amount':7000}]",
            "Cà phê 5/100000, Bánh 5/50000, Kem 0/7000");
        add("a report with no named row: lines", lines, "[{'product_name':''}]",
            "Trà 3/30000, Trà đào 1/30000, 7 1/-1000");
        // Ranked by quantity, so a, with the smallest, is the one left out. Lines without an
        // amount total 0.
        add("at most five",
            "[{'details':[{'productName':'a','quantity':1},{'productName':'b','quantity':2},{'productName':'c','quantity':3},"
            "{'productName':'d','quantity':4},{'productName':'e','quantity':5},{'productName':'f','quantity':6}]}]",
            "[]", "f 6/0, e 5/0, d 4/0, c 3/0, b 2/0");
    }
    void bestSellers() {
        QFETCH(QByteArray, rows);
        QFETCH(QByteArray, report);
        QFETCH(QString, expected);
        QList<OverviewTopProduct> fromReport;
        // A row without a usable name yields no product and is skipped, so a report made of such
        // rows ends up as an empty list and fromDtos turns to the invoice lines.
        for (const QJsonValue &row : QJsonDocument::fromJson(report.replace('\'', '"')).array())
            if (auto p = OverviewAggregator::topProductFromReportRow(row.toObject())) fromReport.append(*p);
        const OverviewSnapshot s = OverviewAggregator::fromDtos(
            invoices(rows.constData()), 0, OverviewAggregator::mergeTopProductsByName(fromReport), 0);
        QCOMPARE(productsText(s.topProducts), expected);
    }

    // Compares the whole snapshot, so with no invoices each field except the open-order pair must
    // equal its default. A new field whose empty result differs from its default fails here.
    void zeroSnapshot() {
        const OverviewSnapshot s = OverviewAggregator::fromDtos({}, 2, std::nullopt, 30000);
        OverviewSnapshot expected;
        expected.openOrderCount = 2;
        expected.openOrderAmount = 30000;
        QCOMPARE(s, expected);
    }
};

QEV_TEST_CLASS(OverviewAggregatorTest)
#include "test_overview_aggregator.moc"
