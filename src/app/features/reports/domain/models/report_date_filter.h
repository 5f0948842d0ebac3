#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace qev {

// The fixed periods of the report date filter, in the order the first match is
// looked for.
enum class ReportDatePreset {
  today,
  yesterday,
  thisWeek,
  lastWeek,
  thisMonth,
  lastMonth,
  thisYear,
  lastYear
};
// Which sales devices a period covers; carried in routes, never sent to the
// back office.
enum class ReportDeviceFilterScope { allSalesDevices, thisSalesDevice };

// What the filter gives its caller: whole local days `from` to `to` (both at
// 00:00, `to` never before `from`) and the device scope.
struct ReportDateFilterResult {
  QDateTime from;
  QDateTime to;
  ReportDeviceFilterScope deviceScope =
      ReportDeviceFilterScope::allSalesDevices;

  bool operator==(const ReportDateFilterResult &) const = default;
};

struct ReportDateRange {
  QDate from;
  QDate to;

  bool operator==(const ReportDateRange &) const = default;
};

// The labels the filter shows (Vietnamese only).
QString reportDatePresetLabel(ReportDatePreset preset);
QString reportDeviceScopeLabel(ReportDeviceFilterScope scope);

// The preset's days as of `now`, in calendar days (a day of 23 or 25 hours is
// one day).
ReportDateRange reportRangeForPreset(ReportDatePreset preset,
                                     const QDateTime &now);
// The first preset, in their order, whose days are exactly `from` to `to` as of
// `now`.
std::optional<ReportDatePreset>
firstMatchingPreset(const QDate &from, const QDate &to, const QDateTime &now);

// The route query's "device": "this" in any letter case is this device,
// anything else all.
ReportDeviceFilterScope reportDeviceScopeFromQuery(const QString &value);
// The location a chosen period leads to: `path` with "from", "to" (yyyy-MM-dd)
// and "device"
// ("all" or "this").
QString reportPeriodLocation(const QString &path,
                             const ReportDateFilterResult &result);

} // namespace qev
