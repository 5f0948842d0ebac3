#pragma once

#include "core/providers/provider_container.h"

#include <QDate>

class QDateTime;

namespace qev {

// The dashboard's period: whole local days, `from` to `to` inclusive.
struct OverviewDateRange {
    QDate from;
    QDate to;

    bool operator==(const OverviewDateRange &) const = default;
};

// The periods the dashboard offers, worked out from one reading of the local time. A week starts
// on Monday, so on a Monday "this week" is that day alone.
OverviewDateRange overviewRangeToday(const QDateTime &now);
OverviewDateRange overviewRangeYesterday(const QDateTime &now);
OverviewDateRange overviewRangeThisWeek(const QDateTime &now);
OverviewDateRange overviewRangeThisMonth(const QDateTime &now);

// Holds the dashboard's current period; every change is told to the watchers (the app bar's
// title, the dashboard's loader).
class OverviewDateRangeNotifier : public Notifier<OverviewDateRange> {
    Q_OBJECT
public:
    explicit OverviewDateRangeNotifier(OverviewDateRange initial) : Notifier(std::move(initial)) {}

    void setRange(OverviewDateRange range) { setState(std::move(range)); }
};

// Today at first; lives for the app instance's life and is never stored, so every start shows today.
extern const NotifierProvider<OverviewDateRangeNotifier> overviewDateRangeProvider;

} // namespace qev
