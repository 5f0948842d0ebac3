/*
 * Works out what an invoice's detail shows without touching a widget: the dialog's width, the
 * money figures and what a line's stored note says. A note is tried as a JSON object first and
 * then, trimmed, against label patterns, so structured and typed notes come out through the same
 * two functions. Both readings share the helpers that flatten a JSON value into text. Nothing is
 * kept between calls but the patterns compiled on first use, so the functions can be called in any
 * order.
 */
#include "features/sales_history/presentation/widgets/invoice_detail_model.h"

#include "common_widgets/width_class.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <algorithm>

namespace qev::saleshistory {

namespace {

// The note as a JSON object, or none for any other note (plain text, a list, broken JSON).
std::optional<QJsonObject> jsonObjectOf(const QString &note) {
    // A list such as ["A"] parses without error, so the object check is needed as well.
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(note.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    return document.object();
}

// Declared ahead because it and nonEmptyStrings call each other to flatten nested values.
QString stringFromAny(const QJsonValue &value);

QStringList nonEmptyStrings(const QJsonArray &values) {
    QStringList out;
    for (const QJsonValue &v : values) {
        const QString text = stringFromAny(v);
        if (!text.isEmpty()) out << text;
    }
    return out;
}

// QJsonObject iterates by key, not in the order written: {"b":"x","a":"y"} gives y, then x. The
// keys themselves are dropped.
QStringList nonEmptyStrings(const QJsonObject &values) {
    QStringList out;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QString text = stringFromAny(it.value());
        if (!text.isEmpty()) out << text;
    }
    return out;
}

// A number or a flag as its text form: 5 -> "5", 2.5 -> "2.5", true -> "true".
QString scalarText(const QJsonValue &value) { return value.toVariant().toString().trimmed(); }

// Flattens a value to one line: ["A",["B","C"]] becomes "A, B, C". Null, absent and blank values
// give an empty string, which nonEmptyStrings leaves out.
QString stringFromAny(const QJsonValue &value) {
    if (value.isNull() || value.isUndefined()) return {};
    if (value.isString()) return value.toString().trimmed();
    if (value.isArray()) return nonEmptyStrings(value.toArray()).join(QStringLiteral(", "));
    if (value.isObject()) return nonEmptyStrings(value.toObject()).join(QStringLiteral(", "));
    return scalarText(value);
}

// Splits only the outermost level: ["A",["B","C"]] gives two lines, "A" and "B, C".
QStringList linesFromAny(const QJsonValue &value) {
    if (value.isNull() || value.isUndefined()) return {};
    if (value.isArray()) return nonEmptyStrings(value.toArray());
    if (value.isObject()) return nonEmptyStrings(value.toObject());
    const QString text = value.isString() ? value.toString().trimmed() : scalarText(value);
    return text.isEmpty() ? QStringList() : QStringList{text};
}

// The dot stops at a line break, so the capture is the rest of one line; the blanks after the
// colon may include a break, so a name on the line below its label is found too.
const QRegularExpression &toppingLabel() {
    static const QRegularExpression re(
        QStringLiteral("(?:^|\\n)\\s*(?:topping|toppings|add-on|addon)\\s*:\\s*(.+)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

const QRegularExpression &noteLabel() {
    static const QRegularExpression re(QStringLiteral("(?:^|\\n)\\s*(?:note|ghi\\s*chu|ghi\\s*chú)\\s*:\\s*(.+)"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// The toppings of a note that is not blank (`note` as stored, `trimmed` without its blanks).
QStringList toppingsOf(const QString &note, const QString &trimmed) {
    if (const auto object = jsonObjectOf(note)) {
        // The first key that holds a value decides: when it yields no line the loop ends and the
        // label pattern is tried, without a look at the later keys.
        for (const char *key : {"toppingLines", "toppings", "topping", "addons"}) {
            const QJsonValue value = object->value(QLatin1String(key));
            if (value.isUndefined() || value.isNull()) continue;
            const QStringList lines = linesFromAny(value);
            if (!lines.isEmpty()) return lines;
            break;
        }
    }
    const QRegularExpressionMatch match = toppingLabel().match(trimmed);
    if (match.hasMatch()) {
        const QString captured = match.captured(1).trimmed();
        if (!captured.isEmpty()) {
            static const QRegularExpression separators(QStringLiteral("[,;|]"));
            QStringList out;
            // "Topping: A, B;;C" gives A, B and C: pieces left blank by doubled separators are
            // dropped.
            for (const QString &piece : captured.split(separators)) {
                const QString name = piece.trimmed();
                if (!name.isEmpty()) out << name;
            }
            return out;
        }
    }
    return {};
}

} // namespace

// A desktop window 1500 wide gives 540, one 1920 wide 691.2 held to 640. On a phone 400 gives 376,
// and a width below 320 still gives 296.
int invoiceDetailDialogWidth(int screenWidth) {
    const double w = screenWidth;
    switch (widthClassFor(screenWidth)) {
    case WidthClass::desktop:
        return qRound(std::clamp(0.36 * w, 480.0, 640.0));
    case WidthClass::tablet:
        return qRound(std::clamp(0.72 * w, 560.0, 820.0));
    case WidthClass::mobile:
        break;
    }
    return std::clamp(screenWidth, 320, 520) - 24;
}

InvoiceDetailFigures invoiceDetailFigures(const Invoice &invoice) {
    const Cart &cart = invoice.cart;
    InvoiceDetailFigures f;
    f.paid = invoice.totalPaid > 0 ? invoice.totalPaid : cart.grandTotal > 0 ? cart.grandTotal : cart.subtotal;
    f.grand = cart.grandTotal > 0 ? cart.grandTotal : f.paid;
    // With a grand total of 90 and 100 paid, `handed` is 100, `change` is 10 and `paid` drops to
    // 90.
    if (cart.grandTotal > 0 && invoice.totalPaid > cart.grandTotal) {
        f.handed = invoice.totalPaid;
        f.change = invoice.totalPaid - cart.grandTotal;
        f.paid = cart.grandTotal;
    }
    for (const CartItem &line : cart.items) {
        f.lineDiscounts += line.discountAmount;
        f.quantity += line.quantity;
    }
    // A cart discount of 15 with 10 of it on the lines leaves 5; the loop above must have summed
    // the lines first.
    f.invoiceDiscount = std::max(Money(0), cart.totalDiscount - f.lineDiscounts);
    // Grand total 105, subtotal 100, discount 10 and tax 8 leave 105 − 98 = 7.
    f.surcharge = std::max(Money(0), f.grand - (cart.subtotal - cart.totalDiscount + cart.totalTax));
    return f;
}

// A total of 0 counts as not given: price 20 × 2 with discount 5 and tax 3 then gives 38.
Money invoiceLineAmount(const CartItem &line) {
    if (line.lineTotal > 0) return line.lineTotal;
    return line.unitPrice.times(line.quantity) - line.discountAmount + line.taxAmount;
}

QStringList invoiceNoteToppings(const std::optional<QString> &note) {
    if (!note) return {};
    const QString trimmed = note->trimmed();
    if (trimmed.isEmpty()) return {};
    return toppingsOf(*note, trimmed);
}

QString invoiceNoteText(const std::optional<QString> &note) {
    if (!note) return {};
    const QString trimmed = note->trimmed();
    if (trimmed.isEmpty()) return {};
    if (const auto object = jsonObjectOf(*note)) {
        QJsonValue value = object->value(QStringLiteral("note"));
        // `description` is read only when `note` is absent or null; a blank `note` does not lead
        // to it.
        if (value.isUndefined() || value.isNull()) value = object->value(QStringLiteral("description"));
        const QString text = stringFromAny(value);
        if (!text.isEmpty()) return text;
    }
    const QRegularExpressionMatch match = noteLabel().match(trimmed);
    if (match.hasMatch()) return match.captured(1).trimmed();
    // A note that names toppings gives no text here, since invoiceNoteToppings already returns
    // them.
    return toppingsOf(trimmed, trimmed).isEmpty() ? trimmed : QString();
}

} // namespace qev::saleshistory
