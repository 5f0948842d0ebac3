#include "core/utils/date_formatter.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qev {

namespace {
// Year zero-padded to four digits (Qt's "yyyy" does not pad years below 1000 everywhere).
QString apiDate(const QDate &date) {
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}
} // namespace

QString DateFormatter::toApiDateTime(const QDateTime &value) {
    const QDateTime local = value.toLocalTime();
    return apiDate(local.date()) + QLatin1Char(' ') + local.time().toString(QStringLiteral("HH:mm:ss"));
}

// The day's ends are written from the calendar date, so a day whose midnight is skipped by a
// clock change still starts at 00:00:00.
QString DateFormatter::toApiDateStartOfDay(const QDateTime &value) {
    return apiDate(value.toLocalTime().date()) + QStringLiteral(" 00:00:00");
}

QString DateFormatter::toApiDateEndOfDay(const QDateTime &value) {
    return apiDate(value.toLocalTime().date()) + QStringLiteral(" 23:59:59");
}

} // namespace qev
