/*
 * Converts discount values between typed text, numbers and display text, and checks a form's input
 * before it is sent. A form's text goes through `parseValue`, whose optional result is what
 * `checkInput` expects.
 */
#include "features/products/presentation/utils/discount_values.h"

#include "core/utils/number_formatter.h"
#include "localization/texts/discount_texts.h"

#include <cmath>

namespace qev {

namespace discountvalues {

namespace {
// The finite test comes first because an infinity equals its own truncation and would pass as
// whole.
bool isWhole(double value) { return std::isfinite(value) && std::trunc(value) == value; }
} // namespace

std::optional<double> parseValue(const QString &text) {
    QString cleaned = text.trimmed();
    // Dots must go before commas become dots, or the decimal point would be removed as well:
    // "1.234,5" becomes "1234,5", then "1234.5".
    cleaned.remove(QLatin1Char('.'));
    cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
    if (cleaned.isEmpty()) return std::nullopt;
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    // toDouble reads "nan" and "inf" too; neither is a value anyone can mean.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString formatValueForField(double value, bool percent) {
    if (isWhole(value) && percent) return QString::number(value, 'f', 0);
    return NumberFormatter::formatDecimalPattern(value);
}

QString trailingValue(double value, const QString &discountType) {
    if (discountType == amountType) return NumberFormatter::formatDecimalPattern(value) + QStringLiteral("đ");
    if (isWhole(value)) return QString::number(value, 'f', 0) + QLatin1Char('%');
    return NumberFormatter::formatDecimalPattern(value) + QLatin1Char('%');
}

std::variant<DiscountInput, LocalizedText> checkInput(const QString &name, std::optional<double> value, bool percent) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return texts::discounts::kEnterName;
    if (!value || *value < 0) return texts::discounts::kInvalidValue;
    // Exactly 100 passes, and an amount has no upper limit.
    if (percent && *value > 100) return texts::discounts::kPercentOver100;
    return DiscountInput{trimmed, *value, percent ? percentType : amountType};
}

} // namespace discountvalues

} // namespace qev
