#include "features/home/presentation/providers/overview_date_range_provider.h"

#include <QDateTime>

namespace qev {

namespace {
constexpr qint64 kDaySeconds = 86'400;
}

OverviewDateRange overviewRangeToday(const QDateTime &now) { return {now.date(), now.date()}; }

OverviewDateRange overviewRangeYesterday(const QDateTime &now) {
    const QDate day = now.addSecs(-kDaySeconds).date();
    return {day, day};
}

OverviewDateRange overviewRangeThisWeek(const QDateTime &now) {
    const int daysSinceMonday = now.date().dayOfWeek() - 1;
    return {now.addSecs(-daysSinceMonday * kDaySeconds).date(), now.date()};
}

OverviewDateRange overviewRangeThisMonth(const QDateTime &now) {
    const QDate today = now.date();
    return {QDate(today.year(), today.month(), 1), today};
}

const NotifierProvider<OverviewDateRangeNotifier> overviewDateRangeProvider{
    "overviewDateRangeProvider", [](Ref &) {
        return std::make_shared<OverviewDateRangeNotifier>(overviewRangeToday(QDateTime::currentDateTime()));
    }};

} // namespace qev
