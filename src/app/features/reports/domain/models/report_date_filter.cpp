/*
 * Converts between the report filter's presets, day ranges, labels and route text.
 * reportRangeForPreset() holds the calendar rules, and firstMatchingPreset() reverses it by trying
 * each preset against the same `now`, so the two cannot disagree. Periods still running end today,
 * not at the end of their week, month or year.
 */
#include "features/reports/domain/models/report_date_filter.h"

namespace qev {

QString reportDatePresetLabel(ReportDatePreset preset) {
  switch (preset) {
  case ReportDatePreset::today:
    return QStringLiteral("Hôm nay");
  case ReportDatePreset::yesterday:
    return QStringLiteral("Hôm qua");
  case ReportDatePreset::thisWeek:
    return QStringLiteral("Tuần này");
  case ReportDatePreset::lastWeek:
    return QStringLiteral("Tuần trước");
  case ReportDatePreset::thisMonth:
    return QStringLiteral("Tháng này");
  case ReportDatePreset::lastMonth:
    return QStringLiteral("Tháng trước");
  case ReportDatePreset::thisYear:
    return QStringLiteral("Năm nay");
  case ReportDatePreset::lastYear:
    return QStringLiteral("Năm trước");
  }
  return {};
}

QString reportDeviceScopeLabel(ReportDeviceFilterScope scope) {
  return scope == ReportDeviceFilterScope::thisSalesDevice
             ? QStringLiteral("Trên thiết bị bán hàng này")
             : QStringLiteral("Trên tất cả các thiết bị bán hàng");
}

ReportDateRange reportRangeForPreset(ReportDatePreset preset,
                                     const QDateTime &now) {
  const QDate d = now.toLocalTime().date();
  // dayOfWeek() runs from 1 for Monday to 7 for Sunday. Wednesday 15 May 2024 goes back 2 days to
  // the 13th, and Sunday the 19th goes back 6 to the same Monday.
  const QDate monday = d.addDays(-(d.dayOfWeek() - 1));
  const QDate firstOfMonth(d.year(), d.month(), 1);
  switch (preset) {
  case ReportDatePreset::today:
    return {d, d};
  case ReportDatePreset::yesterday:
    return {d.addDays(-1), d.addDays(-1)};
  case ReportDatePreset::thisWeek:
    return {monday, d};
  case ReportDatePreset::lastWeek:
    return {monday.addDays(-7), monday.addDays(-1)};
  case ReportDatePreset::thisMonth:
    return {firstOfMonth, d};
  case ReportDatePreset::lastMonth:
    // Stepping back from the first of the month avoids month lengths: from 1 March 2024 this gives
    // 1 to 29 February.
    return {firstOfMonth.addMonths(-1), firstOfMonth.addDays(-1)};
  case ReportDatePreset::thisYear:
    return {QDate(d.year(), 1, 1), d};
  case ReportDatePreset::lastYear:
    return {QDate(d.year() - 1, 1, 1), QDate(d.year() - 1, 12, 31)};
  }
  return {d, d};
}

std::optional<ReportDatePreset>
firstMatchingPreset(const QDate &from, const QDate &to, const QDateTime &now) {
  // Relies on the enumerators being contiguous from today to lastYear; one added after lastYear
  // would not be tried. Ranges can coincide: on a Monday, today and thisWeek are the same single
  // day, and today wins.
  for (int i = int(ReportDatePreset::today);
       i <= int(ReportDatePreset::lastYear); ++i) {
    const auto preset = ReportDatePreset(i);
    if (reportRangeForPreset(preset, now) == ReportDateRange{from, to})
      return preset;
  }
  return std::nullopt;
}

ReportDeviceFilterScope reportDeviceScopeFromQuery(const QString &value) {
  return value.compare(QLatin1String("this"), Qt::CaseInsensitive) == 0
             ? ReportDeviceFilterScope::thisSalesDevice
             : ReportDeviceFilterScope::allSalesDevices;
}

QString reportPeriodLocation(const QString &path,
                             const ReportDateFilterResult &result) {
  const QString format = QStringLiteral("yyyy-MM-dd");
  // The arg() overload with several strings substitutes in one pass, so a percent sequence inside
  // `path` is not taken for a placeholder.
  return QStringLiteral("%1?from=%2&to=%3&device=%4")
      .arg(path, result.from.date().toString(format),
           result.to.date().toString(format),
           result.deviceScope == ReportDeviceFilterScope::thisSalesDevice
               ? QStringLiteral("this")
               : QStringLiteral("all"));
}

} // namespace qev
