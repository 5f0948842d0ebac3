/*
 * Gives each payment method its label and code, suggests cash amounts and reads typed ones.
 * parseAmount and the input formatter share digitsValue, so the text shown in the field and the
 * amount read from it rest on the same digits.
 */
#include "features/pos/presentation/controllers/payment_amounts.h"

#include "core/utils/number_formatter.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace qev {

namespace {

// The ASCII digits of a text as a 64-bit integer; none without digits, 0 beyond the range.
std::optional<qint64> digitsValue(const QString &text) {
    QString digits;
    // "1.250.000 đ" gives 1250000. A minus sign is dropped too, so the value is never negative.
    for (const QChar c : text)
        if (c >= u'0' && c <= u'9') digits.append(c);
    if (digits.isEmpty()) return std::nullopt;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : 0;
}

} // namespace

QString paymentMethodLabel(OrderPaymentMethod method) {
    switch (method) {
    case OrderPaymentMethod::cash: return QStringLiteral("Thanh toán tiền mặt");
    case OrderPaymentMethod::card: return QStringLiteral("Thanh toán bằng thẻ");
    case OrderPaymentMethod::voucher: return QStringLiteral("Thanh toán bằng voucher");
    }
    return {};
}

int paymentTypeCode(OrderPaymentMethod method) {
    switch (method) {
    case OrderPaymentMethod::cash: return 1;
    case OrderPaymentMethod::card: return 2;
    case OrderPaymentMethod::voucher: return 3;
    }
    return 1;
}

QList<Money> quickAmounts(Money amountDue) {
    if (amountDue <= 0) return {};
    QList<Money> amounts{amountDue};
    // For 47 000 the steps give 50 000, 50 000 again (skipped) and 60 000. An exact multiple still
    // moves up: 50 000 gives 55 000 and 60 000.
    for (const qint64 step : {5000, 10000, 20000}) {
        // The next multiple strictly above.
        const Money next = (amountDue.dong() / step + 1) * step;
        if (!amounts.contains(next)) amounts.append(next);
    }
    std::sort(amounts.begin(), amounts.end());
    return amounts.mid(0, 4);
}

Money parseAmount(const QString &text) { return digitsValue(text).value_or(0); }

ThousandSeparatorInputFormatter::Value ThousandSeparatorInputFormatter::formatEditUpdate(const QString &oldText,
                                                                                         const QString &newText) {
    Q_UNUSED(oldText)
    const std::optional<qint64> value = digitsValue(newText);
    // Empty text lets the cashier clear the field, while parseAmount reads the same input as 0.
    if (!value) return {};
    const QString text = NumberFormatter::formatInteger(*value);
    return {text, int(text.size())};
}

} // namespace qev
