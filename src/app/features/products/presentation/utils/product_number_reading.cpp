/*
 * Reads the numbers that product forms and store parameters hold as text, and writes them back.
 * The readers share `finiteNumber`, which trims and accepts only finite values; `read` first turns
 * commas into points, and `echo` shows what `read` would make of a text.
 */
#include "features/products/presentation/utils/product_number_reading.h"

#include "core/utils/number_formatter.h"
#include "features/pos/domain/models/sell_parameters.h"

#include <QLocale>

#include <cmath>

namespace qev {

namespace productnumbers {

namespace {
std::optional<double> finiteNumber(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}
} // namespace

std::optional<double> read(const QString &text) {
    QString point = text.trimmed();
    // "1.234,5" becomes "1.234.5", which the parser refuses.
    point.replace(QLatin1Char(','), QLatin1Char('.'));
    return finiteNumber(point);
}

QString withPoint(double value) {
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Text with an exponent, such as "1e+22", is left alone, since a ".0" after it would make it
    // unreadable.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && std::isfinite(value))
        text += QStringLiteral(".0");
    return text;
}

double systemParam(const std::optional<QJsonObject> &parameters, const QString &code) {
    const QJsonValue value = sellparam::raw(parameters, code);
    if (value.isDouble()) return std::isfinite(value.toDouble()) ? value.toDouble() : 0;
    // Commas are not converted here, so a stored "12,5" counts as 0.
    if (value.isString()) return finiteNumber(value.toString()).value_or(0);
    return 0;
}

std::optional<QString> echo(const QString &text, const QString &unreadable) {
    // "35000" can be read in only one way and gets no echo.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char(','))) return std::nullopt;
    const std::optional<double> value = read(text);
    if (!value) return unreadable;
    return QStringLiteral("= %1 đ").arg(NumberFormatter::formatDecimalPattern(*value));
}

} // namespace productnumbers

} // namespace qev
