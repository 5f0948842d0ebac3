/*
 * Turns the chosen preset into a pair of dates and keeps the two in step. The range functions are
 * pure and take the current time as an argument; the container overloads read the clock and write
 * the results to the notifiers. The dashboard's controller watches the range and not the preset,
 * so it is the written range that leads to a new load. Both ends of a range are days that belong
 * to it.
 */
#include "features/home/presentation/providers/overview_date_range_provider.h"

#include "core/providers/clock_provider.h"

#include <QDateTime>

namespace qev {

OverviewDateRange overviewRangeToday(const QDateTime &now) { return {now.date(), now.date()}; }

OverviewDateRange overviewRangeYesterday(const QDateTime &now) {
    // Counting in calendar days carries over month and year ends: on 1 January this gives 31
    // December of the year before.
    const QDate day = now.date().addDays(-1);
    return {day, day};
}

OverviewDateRange overviewRangeThisWeek(const QDateTime &now) {
    const QDate today = now.date();
    // Qt numbers the days from Monday as 1 to Sunday as 7, so the week starts on Monday. On a
    // Wednesday, 3 - 1 = 2 days are taken off; on a Sunday 6; on a Monday none, which leaves a
    // range of one day.
    return {today.addDays(-(today.dayOfWeek() - 1)), today};
}

OverviewDateRange overviewRangeThisMonth(const QDateTime &now) {
    const QDate today = now.date();
    return {QDate(today.year(), today.month(), 1), today};
}

OverviewDateRange resolveOverviewPreset(OverviewDatePreset preset, const std::optional<OverviewDateRange> &customRange,
                                        const QDateTime &now) {
    switch (preset) {
    case OverviewDatePreset::yesterday: return overviewRangeYesterday(now);
    case OverviewDatePreset::today: return overviewRangeToday(now);
    case OverviewDatePreset::thisWeek: return overviewRangeThisWeek(now);
    case OverviewDatePreset::thisMonth: return overviewRangeThisMonth(now);
    // A custom preset without dates falls back to today, so callers get a usable range in that
    // case too.
    case OverviewDatePreset::custom: return customRange ? *customRange : overviewRangeToday(now);
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new preset is not handled.
    return overviewRangeToday(now);
}

LocalizedText revenueTotalLabel(OverviewDatePreset preset) {
    switch (preset) {
    case OverviewDatePreset::yesterday: return {"Tổng hôm qua", "Total yesterday"};
    case OverviewDatePreset::today: return {"Tổng hôm nay", "Total today"};
    case OverviewDatePreset::thisWeek: return {"Tổng tuần này", "Total this week"};
    case OverviewDatePreset::thisMonth: return {"Tổng tháng này", "Total this month"};
    case OverviewDatePreset::custom: return {"Tổng kỳ đã chọn", "Total for period"};
    }
    return {"", ""};
}

void applyOverviewDateFilter(OverviewDatePreset preset, const std::function<void(OverviewDatePreset)> &writePreset,
                             const std::function<void(OverviewDateRange)> &writeRange, const QDateTime &now,
                             const std::optional<OverviewDateRange> &customRange) {
    // The preset is written first, so whatever reacts to the new range already finds the preset
    // that belongs to it.
    writePreset(preset);
    writeRange(resolveOverviewPreset(preset, customRange, now));
}

void applyOverviewDateFilter(ProviderContainer &container, OverviewDatePreset preset,
                             const std::optional<OverviewDateRange> &customRange) {
    const auto presets = container.read(overviewDatePresetProvider);
    const auto ranges = container.read(overviewDateRangeProvider);
    applyOverviewDateFilter(
        preset, [&](OverviewDatePreset p) { presets->setPreset(p); }, [&](OverviewDateRange r) { ranges->setRange(r); },
        container.read(clockProvider)->now(), customRange);
}

bool renewOverviewPeriod(ProviderContainer &container) {
    const OverviewDatePreset preset = container.read(overviewDatePresetProvider)->state();
    // Dates picked by hand do not move with the clock. Returning here is also why no custom range
    // has to be passed below.
    if (preset == OverviewDatePreset::custom) return false;
    const auto ranges = container.read(overviewDateRangeProvider);
    const OverviewDateRange renewed = resolveOverviewPreset(preset, std::nullopt, container.read(clockProvider)->now());
    // The range is written only if the day has changed it, which spares a needless reload. With
    // the month preset, 1 to 14 May becomes 1 to 15 May after midnight, while a second call on the
    // 15th returns false.
    if (renewed == ranges->state()) return false;
    ranges->setRange(renewed);
    return true;
}

const NotifierProvider<OverviewDateRangeNotifier> overviewDateRangeProvider{
    "overviewDateRangeProvider", [](Ref &ref) {
        // The clock is read and not watched, so the period does not follow it by itself;
        // renewOverviewPeriod moves it on to a new day.
        return std::make_shared<OverviewDateRangeNotifier>(overviewRangeToday(ref.read(clockProvider)->now()));
    }};

const NotifierProvider<OverviewPeriodTabsShownNotifier> overviewPeriodTabsShownProvider{
    "overviewPeriodTabsShownProvider", [](Ref &) { return std::make_shared<OverviewPeriodTabsShownNotifier>(); }};

const NotifierProvider<OverviewDatePresetNotifier> overviewDatePresetProvider{
    "overviewDatePresetProvider", [](Ref &) { return std::make_shared<OverviewDatePresetNotifier>(); }};

} // namespace qev
