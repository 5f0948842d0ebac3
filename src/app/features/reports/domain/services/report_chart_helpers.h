#pragma once

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>

namespace qev {

// Helpers of the report charts and of the report reply reader. None of them fails or keeps state.

// One x position of a chart: rows are matched to it by `key`, the axis shows `label`. A day is
// keyed by its full date ("2024-05-06", reportDateKey) and shown "dd/MM", so the same day of two
// years stays two categories; an hour is keyed and shown alike ("9:00").
struct ReportChartCategory {
    QString key;
    QString label;

    bool operator==(const ReportChartCategory &) const = default;
};

// The calendar days from `from` to `to`, both included, at most 366 of them; none when `from` is
// after `to` or either date is invalid.
QList<ReportChartCategory> buildDateRangeCategories(const QDate &from, const QDate &to);

// The first of the row's "product_name", "category_name" and "name" that is present and whose
// text form is not empty (blanks count as text); else "".
QString resolveProductDisplayName(const QJsonObject &row);

// Turns a chart row into the key of its category ("" skips the row).
using ReportCategoryKeyRule = std::function<QString(const QJsonObject &row)>;

// One total per category, in the categories' order: the summed "quantity" (numbers, numeric text;
// anything else 0) of the rows whose display name is exactly `productName`, by the key the rule
// gives them. Rows whose key is no category's add nothing.
QList<double> buildProductChartSeries(const QList<ReportChartCategory> &categories,
                                      const ReportCategoryKeyRule &keyRule, const QString &productName,
                                      const QList<QJsonObject> &rows);

// The local calendar day of a report date value: a text beginning "yyyy-MM-dd" gives that day as
// written unless it carries a zone ("Z", an offset), which is converted to local time first;
// an invalid date for null, blank or unreadable values.
QDate reportLocalDate(const QJsonValue &value);
// "yyyy-MM-dd" of reportLocalDate, the day key of day categories; "" when unreadable.
QString reportDateKey(const QJsonValue &value);
// "dd/MM" of reportLocalDate; "" when unreadable.
QString normalizeReportDateLabel(const QJsonValue &value);

// The hour key "H:00" (unpadded): the hour value when it reads as a whole number (9 and "09" give
// 9:00), else the hour of the date value in local time (a zone-less time as written); "" when
// neither is readable.
QString normalizeReportHourLabel(const QJsonValue &dateValue, const QJsonValue &hourValue);

// The first non-empty list of maps among the response's `snakeKey` and `camelKey`, then its
// "data" object's `snakeKey` and `camelKey`; elements that are not maps are left out. Empty when
// none has a map.
QList<QJsonObject> extractReportChartList(const QJsonValue &response, const QString &snakeKey, const QString &camelKey);

// The maps of a list, in order; nothing for anything that is not a list.
QList<QJsonObject> reportListOfMaps(const QJsonValue &value);

} // namespace qev
