#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace qev::saleshistory {

// A route date "yyyy-MM-dd": three parts split at "-", each an integer (sign
// and blanks around allowed, leading zeros optional); a month or day out of
// range carries over as the calendar does (2024-13-01 is 1 January 2025,
// 2024-02-30 is 1 March 2024). None for anything else.
std::optional<QDate> parseYmd(const QString &text);

struct SalesHistoryRange {
  QDate start;
  QDate end;

  bool operator==(const SalesHistoryRange &) const = default;
};

// The hub's days from the route's "from" and "to": the start defaults to today,
// the end to the start. A start after the end is kept as it is.
SalesHistoryRange salesHistoryRange(const QString &from, const QString &to,
                                    const QDate &today);

// The hub's subtitle: "dd/MM/yyyy", or "dd/MM/yyyy – dd/MM/yyyy" for several
// days.
QString salesHistorySubtitle(const SalesHistoryRange &range);

} // namespace qev::saleshistory
