#pragma once

#include "core/providers/provider_container.h"
#include "localization/app_localizations.h"

#include <QDate>

#include <functional>
#include <optional>

class QDateTime;

namespace qev {

// The dashboard's period: whole local days, `from` to `to` inclusive.
struct OverviewDateRange {
    QDate from;
    QDate to;

    bool operator==(const OverviewDateRange &) const = default;
};

// The periods the dashboard offers, in the order of its tabs.
enum class OverviewDatePreset { yesterday, today, thisWeek, thisMonth, custom };

// The periods the dashboard offers, worked out from one reading of the local time in calendar
// days (a day of 23 or 25 hours is still one day). A week starts on Monday, so on a Monday "this
// week" is that day alone.
OverviewDateRange overviewRangeToday(const QDateTime &now);
OverviewDateRange overviewRangeYesterday(const QDateTime &now);
OverviewDateRange overviewRangeThisWeek(const QDateTime &now);
OverviewDateRange overviewRangeThisMonth(const QDateTime &now);
// The preset's period; `custom` is the given range, else today.
OverviewDateRange resolveOverviewPreset(OverviewDatePreset preset, const std::optional<OverviewDateRange> &customRange,
                                        const QDateTime &now);
// The caption of the period's revenue total ("Tổng hôm nay" / "Total today", ...).
LocalizedText revenueTotalLabel(OverviewDatePreset preset);

// Holds the dashboard's current period; every change is told to the watchers (the app bar's
// title, the dashboard's loader).
class OverviewDateRangeNotifier : public Notifier<OverviewDateRange> {
    Q_OBJECT
public:
    explicit OverviewDateRangeNotifier(OverviewDateRange initial) : Notifier(std::move(initial)) {}

    void setRange(OverviewDateRange range) { setState(std::move(range)); }
};

class OverviewDatePresetNotifier : public Notifier<OverviewDatePreset> {
    Q_OBJECT
public:
    OverviewDatePresetNotifier() : Notifier(OverviewDatePreset::today) {}

    void setPreset(OverviewDatePreset preset) { setState(preset); }
};

// Whether the dashboard shows its period tabs now (it is on screen and wide enough): the app bar
// offers its period button exactly when it does not, so the two follow the dashboard's own width.
class OverviewPeriodTabsShownNotifier : public Notifier<bool> {
    Q_OBJECT
public:
    OverviewPeriodTabsShownNotifier() : Notifier(false) {}

    void setShown(bool shown) {
        if (shown != state()) setState(shown);
    }
};

extern const NotifierProvider<OverviewPeriodTabsShownNotifier> overviewPeriodTabsShownProvider;

// Today at first (by the instance's clock); both live for the app instance's life and are never
// stored, so every start shows today. They change together, through applyOverviewDateFilter.
extern const NotifierProvider<OverviewDateRangeNotifier> overviewDateRangeProvider;
extern const NotifierProvider<OverviewDatePresetNotifier> overviewDatePresetProvider;

// Writes the preset, then its period (the custom range for `custom`).
void applyOverviewDateFilter(OverviewDatePreset preset, const std::function<void(OverviewDatePreset)> &writePreset,
                             const std::function<void(OverviewDateRange)> &writeRange, const QDateTime &now,
                             const std::optional<OverviewDateRange> &customRange = std::nullopt);
// The same on the instance's two entries, "now" from its clock.
void applyOverviewDateFilter(ProviderContainer &container, OverviewDatePreset preset,
                             const std::optional<OverviewDateRange> &customRange = std::nullopt);
// Before a refresh: a relative period ("today", "yesterday", this week, this month) worked out
// again from the instance's clock, so a dashboard left open past midnight moves to the new day; a
// custom range stays as chosen. True when the period changed (its load then starts by itself).
bool renewOverviewPeriod(ProviderContainer &container);

} // namespace qev
