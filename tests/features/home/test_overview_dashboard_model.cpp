/*
 * Checks the functions that turn a dashboard snapshot into what is shown: the hourly chart and its
 * plot model, the activity list, the payment bars, and the texts for a link, a date and an amount.
 * The chart, activity and payment tests fill an OverviewSnapshot by hand, pass it to one function
 * and compare plain values or short strings, so no container, clock or request takes part. In the
 * table-driven tests a slot ending in _data supplies the rows, and Qt Test runs its partner once
 * for each row.
 */
#include "features/home/presentation/widgets/overview_dashboard_model.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

// Test data columns hold their values by metatype, so a type used in addColumn and QFETCH has to
// be declared here first.
Q_DECLARE_METATYPE(OverviewSnapshot)
Q_DECLARE_METATYPE(QList<OverviewRecentInvoice>)
using HourAmounts = QList<std::pair<int, qint64>>;
// The alias keeps the comma inside std::pair away from the preprocessor, which would otherwise
// split the type into two macro arguments.
Q_DECLARE_METATYPE(HourAmounts)

namespace {

// Only the hours given are put into the snapshot. Filling the gaps between them is left to
// overviewHourlyChart, which is part of what the tests check.
OverviewSnapshot withHours(const QList<std::pair<int, qint64>> &hours) {
    OverviewSnapshot s;
    for (const auto &[hour, amount] : hours) s.hourlyRevenue << OverviewHourlyRevenuePoint{hour, Money(amount)};
    return s;
}

// The code goes in exactly as given, with or without a leading #, and a missing time is passed as
// std::nullopt.
OverviewRecentInvoice invoice(const QString &code, OverviewInvoiceStatus status, std::optional<QDateTime> at,
                              qint64 amount = 10000) {
    return {code, Money(amount), status, std::move(at)};
}

// Flattens the entries into one string so that a single comparison covers order, time, code, kind
// and amount. An entry without an amount ends right after its kind: "09:00 #A1 new" therefore also
// checks that a creation entry carries no amount.
QString activityText(const QList<OverviewActivity> &entries) {
    QStringList out;
    for (const OverviewActivity &e : entries)
        out << QStringLiteral("%1 %2 %3%4")
                   .arg(e.time ? e.time->toString(QStringLiteral("HH:mm")) : QStringLiteral("--:--"), e.code,
                        e.payment ? QStringLiteral("pay") : QStringLiteral("new"),
                        e.amount ? QStringLiteral(" ") + QString::number(e.amount->dong()) : QString());
    return out.join(QStringLiteral(", "));
}

} // namespace

class OverviewDashboardModelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The hours shown and the top of the y axis.
    void hourWindow_data() {
        QTest::addColumn<HourAmounts>("hours");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<qint64>("yMax");
        using H = HourAmounts;
        QTest::newRow("no sales: 08h to 20h") << H{} << 8 << 20 << qint64(250000);
        // Both ends move on their own: sales at 6 and 22 stretch the default 8 to 20 in both
        // directions, which makes 17 hours.
        QTest::newRow("early and late widen it") << H{{6, 100000}, {22, 50000}} << 6 << 22 << qint64(250000);
        QTest::newRow("an hour without revenue does not widen") << H{{5, 0}, {23, 0}} << 8 << 20 << qint64(250000);
        // The axis top is rounded up to a multiple of 250000. Four steps make 1000000, so one đồng
        // more needs the fifth, 1250000.
        QTest::newRow("just over a step") << H{{12, 1000001}} << 8 << 20 << qint64(1250000);
        // A maximum that falls exactly on a step stays there; no extra step is added as headroom.
        QTest::newRow("exactly a step") << H{{12, 250000}} << 8 << 20 << qint64(250000);
        // The largest amount here is not above zero, yet the axis still needs a positive height,
        // so the lowest top of 250000 applies.
        QTest::newRow("negative hours stay at the floor") << H{{12, -40000}} << 8 << 20 << qint64(250000);
    }
    void hourWindow() {
        QFETCH(HourAmounts, hours);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(qint64, yMax);
        const OverviewHourlyChart chart = overviewHourlyChart(withHours(hours));
        QCOMPARE(chart.firstHour, first);
        QCOMPARE(chart.lastHour, last);
        QCOMPARE(chart.yMax, yMax);
        // Both ends of the window count, and hours without a sale have an entry too: 8 to 20 gives
        // 13 amounts.
        QCOMPARE(int(chart.amounts.size()), last - first + 1);
    }

    // What the module is asked to draw: a point per hour, labels at the quarters in thousands,
    // "HHh" under each hour; the axis column draws only its labels.
    void chartModel() {
        // No hour lies outside the default window, so the plot starts at 08h and has 13 points
        // although only two hours are given.
        const OverviewHourlyChart chart = overviewHourlyChart(withHours({{9, 120000}, {13, 400000}}));
        const LineChartModel plot = chart.chartModel(false, Qt::black, Qt::gray, Qt::darkGray);
        QCOMPARE(plot.points.size(), 13);
        // The x value is the position in the window, not the hour of the day: 9 is at 9 - 8 = 1
        // and 13 at 13 - 8 = 5.
        QCOMPARE(plot.points.at(1), QPointF(1, 120000));
        QCOMPARE(plot.points.at(5), QPointF(5, 400000));
        // 400000 rounds up to two steps of 250000. A quarter of that is 125000, hence the labels
        // 0k, 125k, 250k, 375k and 500k below.
        QCOMPARE(plot.maxY, 500000.0);
        QStringList left;
        for (const LineChartModel::Label &l : plot.leftLabels) left << l.text;
        QCOMPARE(left, (QStringList{"0k", "125k", "250k", "375k", "500k"}));
        QCOMPARE(plot.bottomLabels.first().text, QStringLiteral("08h"));
        QCOMPARE(plot.bottomLabels.last().text, QStringLiteral("20h"));
        QVERIFY(!plot.showLeftLabels);
        QVERIFY(plot.curved);
        // The first argument selects the axis column. It shares the chart with the plot, so its
        // labels follow the same yMax, while line and tooltips are switched off.
        const LineChartModel axis = chart.chartModel(true, Qt::black, Qt::gray, Qt::darkGray);
        QVERIFY(axis.leftLabelsOnly && axis.showLeftLabels && !axis.lineVisible && !axis.tooltips);
        QCOMPARE(axis.leftLabelWidth, 44);
    }

    // The plot never scrolls (a label at a scrolled edge is cut): on a narrower plot only every
    // second, third... hour is labelled, so that the labels drawn keep apart; every hour keeps its
    // figure for readers.
    void hourLabelsFitThePlot_data() {
        QTest::addColumn<HourAmounts>("hours");
        QTest::addColumn<int>("plotWidth");
        QTest::addColumn<QStringList>("labels");
        using H = HourAmounts;
        const QStringList all{"08h", "09h", "10h", "11h", "12h", "13h", "14h",
                              "15h", "16h", "17h", "18h", "19h", "20h"};
        QTest::newRow("56 px an hour") << H{} << 728 << all;
        // 34 px for each of the 13 hours still gives each its label; the next row, with about 31
        // px, does not.
        QTest::newRow("just enough an hour") << H{} << 13 * 34 << all;
        // 400 / 13 is about 31 px an hour, too narrow for each label, while two hours together
        // have about 62 px.
        QTest::newRow("every second hour")
            << H{} << 400 << QStringList{"08h", "10h", "12h", "14h", "16h", "18h", "20h"};
        // The window now has 14 hours, 08h to 21h. Labels stay on the even hours, so the last hour
        // goes without one.
        QTest::newRow("till 21h, every second hour")
            << H{{21, 90000}} << 400 << QStringList{"08h", "10h", "12h", "14h", "16h", "18h", "20h"};
        // About 15 px an hour: two hours give 31 px, still too little, three give 46. Labelled are
        // the hours divisible by the step, not those counted from the first hour, so the row
        // begins at 09h and not at 08h.
        QTest::newRow("every third hour") << H{} << 200 << QStringList{"09h", "12h", "15h", "18h"};
        // A width of zero must still give a usable step. 12h is the one hour from 08h to 20h that
        // is divisible by 12.
        QTest::newRow("no room") << H{} << 0 << QStringList{"12h"};
    }
    void hourLabelsFitThePlot() {
        QFETCH(HourAmounts, hours);
        QFETCH(int, plotWidth);
        QFETCH(QStringList, labels);
        const OverviewHourlyChart chart = overviewHourlyChart(withHours(hours));
        const LineChartModel plot = chart.chartModel(false, Qt::black, Qt::gray, Qt::darkGray,
                                                     chart.labelStep(plotWidth));
        QStringList drawn;
        for (const LineChartModel::Label &l : plot.bottomLabels) drawn << l.text;
        QCOMPARE(drawn, labels);
        // Tooltips are not thinned out with the labels: there is one for each hour at every width
        // in the table.
        QCOMPARE(plot.tooltipTexts.size(), chart.categoryCount());
    }

    void activities_data() {
        QTest::addColumn<QList<OverviewRecentInvoice>>("invoices");
        QTest::addColumn<QString>("expected");
        using L = QList<OverviewRecentInvoice>;
        const QDateTime nine(QDate(2024, 3, 3), QTime(9, 0));
        const QDateTime ten(QDate(2024, 3, 3), QTime(10, 0));
        // Equal times keep creation before payment, even though the list as a whole runs from
        // newest to oldest. The amount appears on the payment only.
        QTest::newRow("paid: creation then payment at the same time")
            << L{invoice("A1", OverviewInvoiceStatus::paid, nine, 25000)} << "09:00 #A1 new, 09:00 #A1 pay 25000";
        // The input is oldest first and the result newest first. A code that already starts with #
        // does not get a second one.
        QTest::newRow("pending and cancelled: creation only") << L{invoice("#B", OverviewInvoiceStatus::pending, nine),
                                                                   invoice("C", OverviewInvoiceStatus::cancelled, ten)}
                                                              << "10:00 #C new, 09:00 #B new";
        // U1 comes first in the input but sorts behind the dated invoice. With no time to compare,
        // U1 and U2 keep their input order.
        QTest::newRow("undated last, in their order")
            << L{invoice("U1", OverviewInvoiceStatus::pending, std::nullopt),
                 invoice("D", OverviewInvoiceStatus::paid, nine, 5000),
                 invoice("U2", OverviewInvoiceStatus::pending, std::nullopt)}
            << "09:00 #D new, 09:00 #D pay 5000, --:-- #U1 new, --:-- #U2 new";
    }
    void activities() {
        QFETCH(QList<OverviewRecentInvoice>, invoices);
        QFETCH(QString, expected);
        OverviewSnapshot s;
        s.recentInvoices = invoices;
        QCOMPARE(activityText(overviewActivities(s)), expected);
    }

    // Twelve paid invoices make 24 entries, of which the 20 newest stay.
    void activitiesKeepTwenty() {
        OverviewSnapshot s;
        // One invoice an hour from 08:00 to 19:00, so N11 is the newest and N0 the oldest.
        for (int i = 0; i < 12; ++i)
            s.recentInvoices << invoice(QStringLiteral("N%1").arg(i), OverviewInvoiceStatus::paid,
                                        QDateTime(QDate(2024, 3, 3), QTime(8 + i, 0)));
        const QList<OverviewActivity> entries = overviewActivities(s);
        QCOMPARE(entries.size(), 20);
        QCOMPARE(entries.first().code, QStringLiteral("#N11"));
        // Twenty entries are ten invoices with two entries each, N11 down to N2. The four entries
        // of N1 and N0 are cut.
        QCOMPARE(entries.last().code, QStringLiteral("#N2"));
    }

    // The lines shown and their bars, as "kind count amount fraction".
    void paymentBars_data() {
        QTest::addColumn<OverviewSnapshot>("snapshot");
        QTest::addColumn<QStringList>("expected");
        OverviewSnapshot empty;
        // With no amount above zero there is nothing to divide by, and the fractions must come out
        // as 0. The points line is left out altogether.
        QTest::newRow("nothing: three empty bars, no points") << empty << QStringList{"0 0 0", "0 0 0", "0 0 0"};
        OverviewSnapshot shares;
        shares.cashPayments = {3, 300000};
        shares.cardTransferPayments = {1, 100000};
        // Bars are measured against the largest line, not the total: 100000 / 300000 prints as
        // 0.333, where a share of the total would be 0.25.
        QTest::newRow("the largest is full") << shares << QStringList{"3 300000 1", "1 100000 0.333", "0 0 0"};
        OverviewSnapshot points;
        points.pointPayments = {1, 0};
        // The count decides whether the points line appears, not the amount, which is 0 here. It
        // comes fourth, after the three fixed lines.
        QTest::newRow("points with a count show at 0") << points << QStringList{"0 0 0", "0 0 0", "0 0 0", "1 0 0"};
        OverviewSnapshot refund;
        refund.cashPayments = {1, -20000};
        refund.voucherPayments = {1, 10000};
        // The refund keeps its negative amount in the text while its bar is held at 0. The voucher
        // line, the largest at 10000, fills its bar.
        QTest::newRow("a negative line keeps an empty bar")
            << refund << QStringList{"1 -20000 0", "0 0 0", "1 10000 1"};
    }
    void paymentBars() {
        QFETCH(OverviewSnapshot, snapshot);
        QFETCH(QStringList, expected);
        QStringList lines;
        for (const OverviewPaymentLine &line : overviewPaymentLines(snapshot))
            lines
                << QStringLiteral("%1 %2 %3").arg(line.count).arg(line.amount.dong()).arg(line.barFraction, 0, 'g', 3);
        QCOMPARE(lines, expected);
    }

    void salesHistoryLocation() {
        QCOMPARE(overviewSalesHistoryLocation({QDate(2024, 3, 1), QDate(2024, 3, 5)}),
                 QStringLiteral("/sales-history?from=2024-03-01&to=2024-03-05"));
        // The year is padded to four digits, so that the date keeps its yyyy-MM-dd form before the
        // year 1000 too.
        QCOMPARE(overviewQueryDate(QDate(812, 1, 9)), QStringLiteral("0812-01-09"));
        QCOMPARE(overviewAmount(Money(1234567)), QStringLiteral("1.234.567đ"));
    }
};

QEV_TEST_CLASS(OverviewDashboardModelTest)
#include "test_overview_dashboard_model.moc"
