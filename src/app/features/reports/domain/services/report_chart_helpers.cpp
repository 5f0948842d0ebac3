/*
 * Turns report replies into chart data: it extracts the row lists, builds the day axis, and sums
 * one product's quantities per axis position. Rows and categories meet only through equal key
 * text, so the day keys of rows and of the axis both come from dayKey. The caller's key rule picks
 * which key a row gets, which lets one summing routine serve day and hour charts.
 */
#include "features/reports/domain/services/report_chart_helpers.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/lenient_json.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

namespace qev {

namespace {

// Enough for a whole leap year: 2024-01-01 to 2024-12-31 gives exactly 366 categories, and a range
// ending one day later still stops at 2024-12-31.
constexpr int kMaxDayCategories = 366;

QString dayLabel(const QDate &day) { return day.toString(QStringLiteral("dd/MM")); }
QString dayKey(const QDate &day) { return day.toString(QStringLiteral("yyyy-MM-dd")); }

QString hourLabel(int hour) { return QString::number(hour) + QStringLiteral(":00"); }

} // namespace

QList<ReportChartCategory> buildDateRangeCategories(const QDate &from, const QDate &to) {
    QList<ReportChartCategory> categories;
    if (!from.isValid() || !to.isValid()) return categories;
    // Calendar days, not 24-hour steps: a day of 23 or 25 hours is still one day.
    for (QDate day = from; day <= to && categories.size() < kMaxDayCategories; day = day.addDays(1))
        categories.append({dayKey(day), dayLabel(day)});
    return categories;
}

QString resolveProductDisplayName(const QJsonObject &row) {
    for (const char *key : {"product_name", "category_name", "name"}) {
        const QJsonValue value = row.value(QLatin1String(key));
        if (value.isNull() || value.isUndefined()) continue;
        const QString text = json::textForm(value);
        if (!text.isEmpty()) return text;
    }
    return {};
}

QList<double> buildProductChartSeries(const QList<ReportChartCategory> &categories,
                                      const ReportCategoryKeyRule &keyRule, const QString &productName,
                                      const QList<QJsonObject> &rows) {
    // Sums all rows in one pass before looking at the categories. A key outside the axis is summed
    // too, but is never read back, and a category without rows reads 0, so the series always has
    // one value per category.
    QHash<QString, double> totals;
    for (const QJsonObject &row : rows) {
        // Rows with no usable name resolve to the empty text, so an empty productName selects
        // exactly those.
        if (resolveProductDisplayName(row) != productName) continue;
        const QString key = keyRule(row);
        if (key.isEmpty()) continue;
        totals[key] += json::lenientNumber(row.value(QStringLiteral("quantity")));
    }
    QList<double> series;
    series.reserve(categories.size());
    for (const ReportChartCategory &category : categories) series.append(totals.value(category.key, 0));
    return series;
}

QDate reportLocalDate(const QJsonValue &value) {
    if (value.isNull() || value.isUndefined()) return {};
    const QString text = json::textForm(value).trimmed();
    if (text.isEmpty()) return {};
    // The zone is checked before the written day, because the two can differ: at UTC+7,
    // "2024-05-06T20:00:00Z" belongs to 2024-05-07, while the pattern below would read 2024-05-06.
    const auto moment = parseIsoDateTime(text);
    // A zone-qualified moment is shown on the local day it falls on.
    if (moment && moment->timeSpec() != Qt::LocalTime) return moment->toLocalTime().date();
    static const QRegularExpression leadingDate(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})"));
    const QRegularExpressionMatch match = leadingDate.match(text);
    if (match.hasMatch()) {
        // The day as written, also when what follows it is not a time we read.
        const QDate day(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        // An impossible day such as "2024-02-30" matches the pattern but fails here, and the
        // result then rests on the parsed moment, if there is one.
        if (day.isValid()) return day;
    }
    return moment ? moment->date() : QDate();
}

QString reportDateKey(const QJsonValue &value) {
    const QDate day = reportLocalDate(value);
    return day.isValid() ? dayKey(day) : QString();
}

QString normalizeReportDateLabel(const QJsonValue &value) {
    const QDate day = reportLocalDate(value);
    return day.isValid() ? dayLabel(day) : QString();
}

QString normalizeReportHourLabel(const QJsonValue &dateValue, const QJsonValue &hourValue) {
    if (!hourValue.isNull() && !hourValue.isUndefined()) {
        const QString text = json::textForm(hourValue).trimmed();
        bool ok = false;
        const qlonglong hour = text.toLongLong(&ok);
        // Put together here and not by hourLabel, which takes an int; the form must stay the same,
        // as both results serve as keys of the same hours.
        if (ok) return QString::number(hour) + QStringLiteral(":00");
    }
    const auto moment = parseIsoDateTime(json::textForm(dateValue));
    if (!moment) return {};
    // At UTC+7 a date value of "2024-05-06T20:30:00Z" gives "3:00".
    return hourLabel(moment->toLocalTime().time().hour());
}

QList<QJsonObject> reportListOfMaps(const QJsonValue &value) {
    QList<QJsonObject> maps;
    if (!value.isArray()) return maps;
    for (const QJsonValue &element : value.toArray())
        if (element.isObject()) maps.append(element.toObject());
    return maps;
}

QList<QJsonObject> extractReportChartList(const QJsonValue &response, const QString &snakeKey,
                                          const QString &camelKey) {
    // toObject gives an empty object for anything else, so a reply or "data" of another shape
    // simply yields no candidates with rows.
    const QJsonObject body = response.toObject();
    const QJsonObject data = body.value(QStringLiteral("data")).toObject();
    for (const QJsonValue &candidate :
         {body.value(snakeKey), body.value(camelKey), data.value(snakeKey), data.value(camelKey)}) {
        QList<QJsonObject> list = reportListOfMaps(candidate);
        // An empty list does not end the search, so an empty list under one spelling cannot hide a
        // filled one under the other.
        if (!list.isEmpty()) return list;
    }
    return {};
}

} // namespace qev
