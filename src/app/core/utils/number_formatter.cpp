#include "core/utils/number_formatter.h"

#include <cmath>

namespace qev {

namespace {

// The digits of a magnitude grouped by three with ".".
QString grouped(const QString &digits, bool negative) {
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out += QLatin1Char('-');
    const int lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += QStringView(digits).left(lead);
    for (int i = lead; i < digits.size(); i += 3) {
        out += QLatin1Char('.');
        out += QStringView(digits).mid(i, 3);
    }
    return out;
}

} // namespace

QString NumberFormatter::formatNumber(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    const double rounded = std::round(value);  // halves away from zero
    // Digits of the magnitude; 'f' with no decimals is exact for every whole double. An amount
    // that rounds to zero is shown as "0", never "-0".
    return grouped(QString::number(std::fabs(rounded), 'f', 0), rounded < 0);
}

QString NumberFormatter::formatInteger(qint64 value) {
    // The magnitude of the smallest value does not fit a qint64; its text does.
    QString digits = QString::number(value);
    if (value < 0) digits.remove(0, 1);
    return grouped(digits, value < 0);
}

QString NumberFormatter::formatCurrency(double value) {
    return formatNumber(value) + QChar(0x00A0) + QStringLiteral("đ");
}

} // namespace qev
