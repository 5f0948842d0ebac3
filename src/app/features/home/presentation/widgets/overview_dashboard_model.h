#pragma once

#include "common_widgets/line_chart.h"
#include "features/home/domain/models/overview_snapshot.h"
#include "features/home/presentation/providers/overview_date_range_provider.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// What the dashboard draws, worked out from one snapshot without any widget, so the rules can be
// checked on their own.

// The revenue-by-hour chart: every hour from the earlier of 08h and the first hour with revenue to
// the later of 20h and the last one, spread over the plot's whole width beside the fixed axis
// column (it never scrolls, so no hour's label is cut at an edge); the y axis up to the largest
// hour rounded up to a multiple of 250 000 (at least that).
struct OverviewHourlyChart {
    static constexpr int kAxisWidth = 44;
    // What one hour's label needs ("20h" and the gap to the next): where an hour has less, only
    // every second, third... hour is labelled.
    static constexpr int kLabelSpacing = 34;
    static constexpr qint64 kYStep = 250'000;

    int firstHour = 8;
    int lastHour = 20;
    QList<Money> amounts; // one per category, firstHour first
    qint64 yMax = kYStep;

    int categoryCount() const { return lastHour - firstHour + 1; }
    // How many hours apart the labels stand on a plot `plotWidth` wide: 1, 2, 3, 4, 6 or 12.
    int labelStep(int plotWidth) const;
    // The chart as the module draws it; `axisOnly` the fixed column of y labels. The hours whose
    // number is a multiple of `labelStep` are labelled.
    LineChartModel chartModel(bool axisOnly, const QColor &line, const QColor &grid, const QColor &labels,
                              int labelStep = 1) const;
};

OverviewHourlyChart overviewHourlyChart(const OverviewSnapshot &snapshot);

// One line of the activity timeline.
struct OverviewActivity {
    std::optional<QDateTime> time;
    QString action; // "tạo đơn hàng" or "thanh toán đơn hàng"
    QString code;   // always starting with "#"
    std::optional<Money> amount;
    bool payment = false;

    bool operator==(const OverviewActivity &) const = default;
};

// A creation entry per recent invoice and, for a paid one, its payment right after; newest first
// (undated last, equal times in that order), at most 20.
QList<OverviewActivity> overviewActivities(const OverviewSnapshot &snapshot);

// One line of the payments card, with its bar's share of the largest line.
struct OverviewPaymentLine {
    enum class Kind { cash, card, voucher, points } kind = Kind::cash;
    qint64 count = 0;
    Money amount;
    double barFraction = 0;

    bool operator==(const OverviewPaymentLine &) const = default;
};

// Cash, card / transfer and voucher always; points only when it has a count or an amount.
QList<OverviewPaymentLine> overviewPaymentLines(const OverviewSnapshot &snapshot);

// An amount as the dashboard writes it: whole dong grouped with dots, then "đ".
QString overviewAmount(Money amount);

// "yyyy-MM-dd", as the sales history's route reads it.
QString overviewQueryDate(QDate day);
// The sales history of the period: "/sales-history?from=...&to=...".
QString overviewSalesHistoryLocation(const OverviewDateRange &range);

} // namespace qev
