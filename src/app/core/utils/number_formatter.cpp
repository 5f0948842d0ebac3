#include "core/utils/number_formatter.h"

#include <cmath>

namespace qev {

namespace {

QString nonFinite(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
}

// Whole digits grouped by three with `separator`, after a "-" when `negative`.
QString groupedDigits(QStringView digits, bool negative, QChar separator = QLatin1Char('.')) {
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out += QLatin1Char('-');
    const qsizetype lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.left(lead);
    for (qsizetype i = lead; i < digits.size(); i += 3) {
        out += separator;
        out += digits.mid(i, 3);
    }
    return out;
}

// At most three decimals without trailing zeros, the whole digits grouped by `group`.
QString decimalPattern(double value, QChar group, QChar point) {
    if (!std::isfinite(value)) return nonFinite(value);
    const QString text = QString::number(std::fabs(value), 'f', 3);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    QStringView decimals = QStringView(text).mid(dot + 1);
    while (!decimals.isEmpty() && decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
    const QStringView whole = QStringView(text).left(dot);
    // A value that shows as zero has no sign.
    const bool negative = value < 0 && (whole != QLatin1String("0") || !decimals.isEmpty());
    QString out = groupedDigits(whole, negative, group);
    if (!decimals.isEmpty()) out += point + decimals.toString();
    return out;
}

} // namespace

QString NumberFormatter::formatNumber(double value) {
    if (!std::isfinite(value)) return nonFinite(value);
    const double rounded = std::round(value); // halves away from zero
    // Digits of the magnitude; 'f' with no decimals is exact for every whole double. An amount
    // that rounds to zero is shown as "0", never "-0".
    return groupedDigits(QString::number(std::fabs(rounded), 'f', 0), rounded < 0);
}

QString NumberFormatter::formatDecimalPattern(double value) {
    return decimalPattern(value, QLatin1Char('.'), QLatin1Char(','));
}

QString NumberFormatter::formatQuantity(double value, bool vietnamese) {
    return vietnamese ? formatDecimalPattern(value) : decimalPattern(value, QLatin1Char(','), QLatin1Char('.'));
}

QString NumberFormatter::formatInteger(qint64 value) {
    // The magnitude of the smallest value does not fit a qint64; its text does.
    QString digits = QString::number(value);
    if (value < 0) digits.remove(0, 1);
    return groupedDigits(digits, value < 0);
}

QString NumberFormatter::formatCurrency(double value) {
    return formatNumber(value) + QChar(0x00A0) + QStringLiteral("đ");
}

} // namespace qev
