#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qev {

// Reads a date or date-time as the back office and our own files write it: "yyyy-MM-dd" alone
// (that day at 00:00), or with "T" or a blank before "HH", "HH:mm" or "HH:mm:ss", an optional
// fraction of a second (kept to the millisecond), and an optional zone: "Z" (UTC) or +HH, +HH:mm,
// +HHmm (likewise with "-"); a time with a zone is given in UTC. Without a zone the time is local. Blanks around the
// text are ignored. Nothing for anything else, a day or time that does not exist included.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

} // namespace qev
