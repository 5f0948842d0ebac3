/*
 * Maps favourite menu items to the tiles of a fixed grid and prepares the list that a slot change
 * sends. slotOf is the one place that decides where an item lies, and both the displayed grid and
 * the edited list rely on it, so they agree on which items a slot holds. The rest derives tile
 * text, tile colour, group sort keys and discount text from plain values.
 */
#include "features/settings/domain/favourite_menu_slots.h"

#include "features/pos/domain/models/pos_product.h"
#include "features/settings/data/store_setup_remote_data_source.h"

#include <QRegularExpression>

#include <array>

namespace qev::favouritemenu {

std::optional<int> slotOf(const QJsonObject &item) {
    const QJsonValue position = item.value(QLatin1String("position"));
    // Numbers and text are both accepted, so 7 and "7" give slot 7.
    if (!position.isString() && !position.isDouble()) return std::nullopt;
    bool whole = false;
    // The range is checked on the 64-bit value, before narrowing, so a huge position cannot wrap
    // round into a valid slot.
    const qint64 slot = storeSetupText(position).toLongLong(&whole);
    if (!whole || slot < 0 || slot >= kSlotCount) return std::nullopt;
    return int(slot);
}

QList<std::optional<QJsonObject>> shownBySlot(const QList<QJsonObject> &items) {
    // Every entry starts as an empty optional, which is how a free slot is reported.
    QList<std::optional<QJsonObject>> slots(kSlotCount);
    for (const QJsonObject &item : items)
        if (const std::optional<int> slot = slotOf(item)) slots[*slot] = item;
    return slots;
}

// An item without a valid slot compares unequal to any slot number and is therefore kept. With
// positions 3, 7, 3 and "x", changing slot 3 keeps 7 and "x" and then adds the replacement;
// without a replacement the slot is simply cleared.
QList<QJsonObject> withSlot(const QList<QJsonObject> &items, int slot, const std::optional<QJsonObject> &replacement) {
    QList<QJsonObject> result;
    for (const QJsonObject &item : items)
        if (slotOf(item) != slot) result.append(item);
    if (replacement) result.append(*replacement);
    return result;
}

QJsonObject newItem(const QString &itemId, bool discount, int slot, const QString &name) {
    return QJsonObject{{QStringLiteral("item_id"), itemId},
                       {QStringLiteral("item_type"), discount ? QStringLiteral("3") : QStringLiteral("2")},
                       {QStringLiteral("position"), slot},
                       {QStringLiteral("item_name"), name}};
}

QString initials(const QString &name) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = name.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (words.isEmpty()) return QStringLiteral("?");
    // By characters as a reader counts them: a letter with its marks, or a pair of surrogates, is
    // never cut.
    if (words.size() == 1) return leadingGraphemes(words.first(), 2).toUpper();
    // "Iced Milk Tea" gives "IM"; the third word is ignored.
    return (leadingGraphemes(words.at(0), 1) + leadingGraphemes(words.at(1), 1)).toUpper();
}

QRgb colorFor(const QString &name) {
    static constexpr std::array<QRgb, 6> palette{0xFF6C757D, 0xFF495057, 0xFF343A40,
                                                 0xFF212529, 0xFFADB5BD, 0xFF868E96};
    if (name.isEmpty()) return palette[0];
    // The choice depends on the name alone, so a tile keeps its colour between runs: "A" is unit
    // 65, and 65 % 6 = 5 picks the last grey.
    return palette[name.at(0).unicode() % palette.size()];
}

qint64 positionOf(const QJsonObject &group) {
    bool ok = false;
    const qint64 position = storeSetupText(group.value(QLatin1String("position"))).toLongLong(&ok);
    return ok ? position : 0;
}

QString decimalText(double value) {
    QString text = QString::number(value, 'g', 17);
    // The shortest form that reads back as the same value.
    for (int precision = 1; precision <= 17; ++precision) {
        // For 7.25, one and two digits read back as other values and three digits match, giving
        // "7.25".
        const QString candidate = QString::number(value, 'g', precision);
        if (candidate.toDouble() == value) {
            text = candidate;
            break;
        }
    }
    // 10 already matches at one digit, as "1e+01", so it is written again in fixed form as "10.0".
    // 25 matches as "25" and gets its ".0" from the next step.
    if (text.contains(QLatin1Char('e'))) text = QString::number(value, 'f', 1);
    if (!text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

} // namespace qev::favouritemenu
