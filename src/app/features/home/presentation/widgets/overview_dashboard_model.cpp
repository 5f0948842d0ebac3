/*
 * Turns one overview snapshot into the values the dashboard draws: the hourly chart, the activity
 * timeline, the payment lines and the link to the sales history. The functions keep no state and
 * touch no widget, so equal input gives equal output. For the chart, overviewHourlyChart first
 * fixes the hour range and the scale; labelStep then fits the labels to a width, and chartModel
 * turns both into what the chart module takes.
 */
#include "features/home/presentation/widgets/overview_dashboard_model.h"

#include "core/utils/number_formatter.h"

#include <algorithm>

namespace qev {

// A plot 300 wide with 13 hours gives about 23 per hour: too little for 34 at step 1, enough at
// step 2 (46). A zero or negative width ends at 12.
int OverviewHourlyChart::labelStep(int plotWidth) const {
    // Less than the room the points are spread over: the step errs on the roomy side.
    const double perHour = double(std::max(plotWidth, 0)) / categoryCount();
    // These steps and 12 all divide 24, so labels fall on the same hours of the day wherever the
    // chart starts.
    for (const int step : {1, 2, 3, 4, 6})
        if (perHour * step >= kLabelSpacing) return step;
    return 12;
}

// The axis column and the plot come from the same limits, so their heights agree; `axisOnly` only
// switches which parts are visible.
LineChartModel OverviewHourlyChart::chartModel(bool axisOnly, const QColor &line, const QColor &grid,
                                               const QColor &labels, int labelStep) const {
    LineChartModel m;
    for (int i = 0; i < amounts.size(); ++i) m.points << QPointF(i, amounts.at(i).toDouble());
    m.curved = true;
    m.smoothness = 0.3;
    m.lineWidth = 3;
    m.lineColor = line;
    QColor area = line;
    area.setAlphaF(0.08);
    m.areaColor = area;
    m.minX = 0;
    m.maxX = categoryCount() - 1;
    m.minY = 0;
    m.maxY = double(yMax);
    // Five labels in rounded thousands: with yMax at 250 000 they read 0k, 63k, 125k, 188k and
    // 250k.
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const double value = double(yMax) * quarter / 4;
        m.leftLabels << LineChartModel::Label{value, QString::number(qRound64(value / 1000)) + QStringLiteral("k")};
    }
    m.leftLabelWidth = kAxisWidth;
    m.gridColor = grid;
    m.gridDash = 4;
    m.gridGap = 4;
    m.labelColor = labels;
    for (int i = 0; i < categoryCount(); ++i) {
        const QString hour = QStringLiteral("%1h").arg(firstHour + i, 2, 10, QLatin1Char('0'));
        // Labels follow the clock hour, not the index: from 08h with step 3 the first one is 09h
        // at x = 1. The lower limit of 1 prevents a division by zero.
        if ((firstHour + i) % std::max(labelStep, 1) == 0) m.bottomLabels << LineChartModel::Label{double(i), hour};
        m.tooltipTexts << LineChartModel::Label{double(i), hour + QStringLiteral(": ") + overviewAmount(amounts.at(i))};
    }
    m.bottomLabelHeight = 34;
    m.leftLabelsOnly = axisOnly;
    m.showLeftLabels = axisOnly;
    m.lineVisible = !axisOnly;
    m.tooltips = !axisOnly;
    return m;
}

// Points with an hour outside 0 to 23 are skipped, and of two points for one hour the later in the
// list wins.
OverviewHourlyChart overviewHourlyChart(const OverviewSnapshot &snapshot) {
    Money byHour[24];
    for (const OverviewHourlyRevenuePoint &point : snapshot.hourlyRevenue)
        if (point.hour >= 0 && point.hour < 24) byHour[point.hour] = point.amount;
    OverviewHourlyChart chart;
    // Start values beyond both ends: with no revenue at all, min(8, 24) and max(20, -1) leave the
    // range 8 to 20.
    int earliest = 24;
    int latest = -1;
    for (int hour = 0; hour < 24; ++hour) {
        if (byHour[hour] <= Money(0)) continue;
        earliest = std::min(earliest, hour);
        latest = std::max(latest, hour);
    }
    chart.firstHour = std::min(8, earliest);
    chart.lastHour = std::max(20, latest);
    Money largest;
    for (int hour = chart.firstHour; hour <= chart.lastHour; ++hour) {
        chart.amounts << byHour[hour];
        largest = std::max(largest, byHour[hour]);
    }
    // Rounds up in whole numbers: 610 000 gives 3 steps, so 750 000, while exactly 250 000 stays
    // at 1. No revenue gives 0 steps, which the next line raises to 1 so the axis has a height.
    const qint64 steps = (largest.dong() + OverviewHourlyChart::kYStep - 1) / OverviewHourlyChart::kYStep;
    chart.yMax = std::max<qint64>(1, steps) * OverviewHourlyChart::kYStep;
    return chart;
}

QList<OverviewActivity> overviewActivities(const OverviewSnapshot &snapshot) {
    QList<OverviewActivity> entries;
    for (const OverviewRecentInvoice &invoice : snapshot.recentInvoices) {
        const QString code = invoice.code.startsWith(QLatin1Char('#')) ? invoice.code
                                                                       : QStringLiteral("#") + invoice.code;
        entries << OverviewActivity{invoice.date, QStringLiteral("tạo đơn hàng"), code, std::nullopt, false};
        // The payment carries the invoice's own date, so it ties with its creation entry and only
        // the stable sort keeps the two in order.
        if (invoice.status == OverviewInvoiceStatus::paid)
            entries << OverviewActivity{invoice.date, QStringLiteral("thanh toán đơn hàng"), code, invoice.amount,
                                        true};
    }
    // Two undated entries compare as equal, which the sort needs for a consistent order; a dated
    // one goes before an undated one.
    std::stable_sort(entries.begin(), entries.end(), [](const OverviewActivity &a, const OverviewActivity &b) {
        if (!a.time || !b.time) return a.time.has_value() && !b.time.has_value();
        return *a.time > *b.time;
    });
    // Cut after sorting, so the oldest and undated entries go first: 12 paid invoices make 24
    // entries, of which 4 are dropped.
    if (entries.size() > 20) entries.resize(20);
    return entries;
}

QList<OverviewPaymentLine> overviewPaymentLines(const OverviewSnapshot &snapshot) {
    using Kind = OverviewPaymentLine::Kind;
    QList<OverviewPaymentLine> lines{
        {Kind::cash, snapshot.cashPayments.count, snapshot.cashPayments.amount, 0},
        {Kind::card, snapshot.cardTransferPayments.count, snapshot.cardTransferPayments.amount, 0},
        {Kind::voucher, snapshot.voucherPayments.count, snapshot.voucherPayments.amount, 0},
    };
    // Whole dong: "above 0.0001" is "above 0".
    if (snapshot.pointPayments.count > 0 || snapshot.pointPayments.amount > Money(0))
        lines << OverviewPaymentLine{Kind::points, snapshot.pointPayments.count, snapshot.pointPayments.amount, 0};
    // The largest amount can be known only once the lines are gathered, so the bars are filled in
    // a second pass: 300 000 and 150 000 give 1.0 and 0.5. If no amount is above zero the bars
    // stay 0, which also avoids dividing by zero.
    Money reference;
    for (const OverviewPaymentLine &line : lines) reference = std::max(reference, line.amount);
    if (reference > Money(0))
        for (OverviewPaymentLine &line : lines)
            line.barFraction = std::clamp(line.amount.toDouble() / reference.toDouble(), 0.0, 1.0);
    return lines;
}

QString overviewAmount(Money amount) { return NumberFormatter::formatNumber(amount) + QStringLiteral("đ"); }

// Built from the numbers and not through a locale, so the route gets the same form in any
// language: 5 March 2024 is 2024-03-05.
QString overviewQueryDate(QDate day) {
    return QStringLiteral("%1-%2-%3")
        .arg(day.year(), 4, 10, QLatin1Char('0'))
        .arg(day.month(), 2, 10, QLatin1Char('0'))
        .arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString overviewSalesHistoryLocation(const OverviewDateRange &range) {
    return QStringLiteral("/sales-history?from=") + overviewQueryDate(range.from) + QStringLiteral("&to=") +
           overviewQueryDate(range.to);
}

} // namespace qev
