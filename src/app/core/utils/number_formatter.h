#pragma once

#include "core/utils/money.h"

#include <QString>

namespace qev {

// Amounts and counts in the Vietnamese style: whole numbers, digits grouped by three with ".",
// a leading "-" for negative values; money followed by a no-break space and "đ".
class NumberFormatter {
public:
    // Rounded to a whole number, halves away from zero: 1234567 -> "1.234.567", 999.5 -> "1.000".
    static QString formatNumber(double value);
    static QString formatDecimal(double value) { return formatNumber(value); }
    // The same for a whole number, exact over the whole 64-bit range (a double is not beyond 2^53).
    static QString formatInteger(qint64 value);
    // Money in whole dong, exact: formatInteger of its dong.
    static QString formatNumber(Money value) { return formatInteger(value.dong()); }
    // formatNumber, a no-break space and "đ".
    static QString formatCurrency(double value);
    // The decimal pattern of the Vietnamese locale: digits grouped by three with ".", then "," and
    // at most three decimals without trailing zeros: 35000 -> "35.000", 1234.5 -> "1.234,5",
    // 0.12345 -> "0,123".
    static QString formatDecimalPattern(double value);
    // A quantity (0,5 kg of a product sold by weight) with its decimals, in the language in force:
    // formatDecimalPattern in Vietnamese ("1.234,5"); in English "," between the thousands and a
    // decimal point ("1,234.5"). Never rounded to a whole number.
    static QString formatQuantity(double value, bool vietnamese);
};

} // namespace qev
