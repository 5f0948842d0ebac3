#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// How the product forms read and write the numbers they keep as text.
namespace productnumbers {

// A typed number: trimmed, every "," read as the decimal point and "." kept as one ("12,5" and
// "12.5" are 12.5, "35.000" is 35, "1.234,5" is not a number). Only finite values count: "nan",
// "inf" and "1e999" are not numbers.
std::optional<double> read(const QString &text);

// A number in the shortest form that keeps a decimal point: 10 -> "10.0", 12.5 -> "12.5".
QString withPoint(double value);

// A store parameter as a number: the value (or its "param_value") when it is a number, text read
// as a decimal number ("." as the point), else 0; only finite values count.
double systemParam(const std::optional<QJsonObject> &parameters, const QString &code);

// What saving will read from a price text, for showing under the field while the text holds a
// "." or a ",": "= 35 đ" for "35.000", "= 12,5 đ" for "12,5"; `unreadable` when the text is no
// number. None for a text without "." or ",".
std::optional<QString> echo(const QString &text, const QString &unreadable);

} // namespace productnumbers

} // namespace qev
