#pragma once

#include "localization/app_localizations.h"

#include <QString>

#include <optional>
#include <variant>

namespace qev {

// How the discount screens read and show a discount's value. Typed values use "." between
// thousands and "," before the decimals, so every "." is dropped and "," read as the decimal
// point: "15.000" is 15000, "12,5" is 12.5, and "1.5" is 15.
namespace discountvalues {

inline const QString percentType = QStringLiteral("PERCENT");
inline const QString amountType = QStringLiteral("AMOUNT");

// The typed text as a number: trimmed, every "." removed, "," read as "."; none when nothing is
// left or the rest is not a finite real number ("abc", "nan", "inf").
std::optional<double> parseValue(const QString &text);

// The value as its field shows it: a whole percentage as bare digits ("1000"), a whole amount
// with its thousands grouped ("15.000"), anything else in the decimal pattern with at most three
// decimals ("12,346").
QString formatValueForField(double value, bool percent);

// The value at the right of a list row, without a space before its unit: an "AMOUNT" in the
// decimal pattern and "đ" ("15.000đ", "12,5đ"); any other type as a percentage ("10%", "12,5%").
QString trailingValue(double value, const QString &discountType);

// A discount as the forms send it.
struct DiscountInput {
    QString name; // trimmed
    double value = 0;
    QString type; // percentType or amountType
};

// The checks a form runs before it sends, in their order: a name (blank after trimming is
// refused before the value is looked at), a value (none or below 0 is refused), and a percentage
// of at most 100. Gives what to send, or the message of the first check that failed.
std::variant<DiscountInput, LocalizedText> checkInput(const QString &name, std::optional<double> value, bool percent);

} // namespace discountvalues

} // namespace qev
