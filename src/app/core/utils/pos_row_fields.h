#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <initializer_list>

namespace qev {

// Lenient field readers shared by the sale screen's records. Back-office rows are loose: ids come
// as numbers or text, amounts as text, keys go missing. These readers never fail on a missing key
// or on a number that does not parse; only a list key holding something other than a list fails,
// because then the row is malformed rather than merely incomplete.
namespace posrow {

// Present means: the key exists and its value is not null.
bool isPresent(const QJsonValue &value);

// The value of the first present key, or an undefined value when none is present.
QJsonValue firstPresent(const QJsonObject &row, std::initializer_list<const char *> keys);

// Text of whatever a value holds (a numeric id becomes its decimal text); empty when absent.
QString text(const QJsonValue &value);
inline QString text(const QJsonObject &row, const char *key) { return text(row.value(QLatin1String(key))); }

// A JSON number as is; any other present value read from its text; `fallback` when absent or
// when the text is not a decimal number.
double number(const QJsonValue &value, double fallback = 0);

// A whole JSON number as is; any other value read from its text as an integer; 0 otherwise.
qint64 integer(const QJsonValue &value);

// The JSON objects of a list key, in order; empty when absent or null. A present value that is not
// a list fails with JsonReadError.
QList<QJsonObject> objectList(const QJsonObject &row, const char *key);
QList<QJsonObject> objectList(const QJsonValue &list);

} // namespace posrow

} // namespace qev
