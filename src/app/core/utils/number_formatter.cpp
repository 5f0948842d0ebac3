#include "core/utils/number_formatter.h"

#include <cmath>

namespace qev {

QString NumberFormatter::formatNumber(double value) {
    if (std::isnan(value)) return QStringLiteral("NaN");
    if (std::isinf(value)) return value < 0 ? QStringLiteral("-∞") : QStringLiteral("∞");
    const double rounded = std::round(value);  // halves away from zero
    // Digits of the magnitude; 'f' with no decimals is exact for every whole double.
    QString digits = QString::number(std::fabs(rounded), 'f', 0);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    // An amount that rounds to zero is shown as "0", never "-0".
    if (rounded < 0) out += QLatin1Char('-');
    const int lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += QStringView(digits).left(lead);
    for (int i = lead; i < digits.size(); i += 3) {
        out += QLatin1Char('.');
        out += QStringView(digits).mid(i, 3);
    }
    return out;
}

QString NumberFormatter::formatCurrency(double value) {
    return formatNumber(value) + QChar(0x00A0) + QStringLiteral("đ");
}

} // namespace qev
