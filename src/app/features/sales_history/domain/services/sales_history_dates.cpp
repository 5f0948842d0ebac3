/*
 * Turns the route's date texts into the hub's range of days and its subtitle; text that is no date
 * counts as missing and falls back to a default.
 */
#include "features/sales_history/domain/services/sales_history_dates.h"

#include <QStringList>

namespace qev::saleshistory {

std::optional<QDate> parseYmd(const QString &text) {
  if (text.isEmpty())
    return std::nullopt;
  const QStringList parts = text.split(QLatin1Char('-'));
  if (parts.size() != 3)
    return std::nullopt;
  int values[3];
  for (int i = 0; i < 3; ++i) {
    bool ok = false;
    values[i] = parts[i].trimmed().toInt(&ok);
    if (!ok)
      return std::nullopt;
  }
  // Counting on from 1 January gives the carry: "2024-00-10" goes back one month to 1 December
  // 2023, then 9 days on to 10 December. Year 0 is invalid in QDate and stays so.
  const QDate date =
      QDate(values[0], 1, 1).addMonths(values[1] - 1).addDays(values[2] - 1);
  if (!date.isValid())
    return std::nullopt;
  return date;
}

SalesHistoryRange salesHistoryRange(const QString &from, const QString &to,
                                    const QDate &today) {
  const QDate start = parseYmd(from).value_or(today);
  return {start, parseYmd(to).value_or(start)};
}

QString salesHistorySubtitle(const SalesHistoryRange &range) {
  const QString format = QStringLiteral("dd/MM/yyyy");
  const QString start = range.start.toString(format);
  const QString end = range.end.toString(format);
  return start == end ? start : start + QStringLiteral(" – ") + end;
}

} // namespace qev::saleshistory
