#pragma once

#include "core/utils/money.h"

#include <QList>
#include <QString>

namespace qev {

// How a sale is paid, in the order the payment sheet offers them.
enum class OrderPaymentMethod { cash, card, voucher };

// "Thanh toán tiền mặt", "Thanh toán bằng thẻ", "Thanh toán bằng voucher".
QString paymentMethodLabel(OrderPaymentMethod method);
// The invoice's "paymentType": cash 1, card 2, voucher 3.
int paymentTypeCode(OrderPaymentMethod method);

// The suggested cash amounts for an amount due T: T itself, then the next multiples of 5 000,
// 10 000 and 20 000 strictly above T; each value once, ascending, at most 4. None when T is not
// above 0.
QList<Money> quickAmounts(Money amountDue);

// The digits of a typed amount as whole dong: every other character is dropped; no digits, or
// more than a 64-bit integer holds, give 0.
Money parseAmount(const QString &text);

// The cash field's text after an edit: its digits regrouped in the Vietnamese style ("1.250.000"),
// empty when no digit is left, "0" when the digits exceed a 64-bit integer; the caret goes to
// the end.
struct ThousandSeparatorInputFormatter {
    struct Value {
        QString text;
        int cursorPosition = 0;
    };
    static Value formatEditUpdate(const QString &oldText, const QString &newText);
};

} // namespace qev
