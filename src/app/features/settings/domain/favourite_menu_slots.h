#pragma once

#include <QJsonObject>
#include <QList>
#include <QRgb>
#include <QString>

#include <optional>

namespace qev {

// The 25 slots of a favourite menu, five to a row (slot = row × 5 + column), and its items as the
// back office keeps them: each item lies in the slot its "position" names.
namespace favouritemenu {

inline constexpr int kColumns = 5;
inline constexpr int kSlotCount = 25;

// The slot an item lies in: its "position" written as text and read as a whole number from 0 to
// 24. Missing, not a whole number or out of range: none (the item is shown nowhere, but kept).
std::optional<int> slotOf(const QJsonObject &item);
// The item shown in each slot: of several in one slot, the last one in the list.
QList<std::optional<QJsonObject>> shownBySlot(const QList<QJsonObject> &items);
// The list a slot change sends: every item not in `slot`, as received and in order, then
// `replacement` when given. Every item lying in the slot is dropped, however many there are.
QList<QJsonObject> withSlot(const QList<QJsonObject> &items, int slot, const std::optional<QJsonObject> &replacement);
// A new item for a slot: {item_id, item_type ("2" a product, "3" a discount), position, item_name}.
QJsonObject newItem(const QString &itemId, bool discount, int slot, const QString &name);

// The text on a tile: "?" for a blank name; one word: its first two characters (one when it has
// one); more words: the first characters of the first two; upper-cased.
QString initials(const QString &name);
// The tile colour: grey for an empty name, else one of six greys by the name's first UTF-16 unit.
QRgb colorFor(const QString &name);

// A group's position as its sort key: an integer, or text holding one; anything else 0.
qint64 positionOf(const QJsonObject &group);
// A discount value as the picker writes it: the shortest decimal form with at least one digit
// after the point (10 → "10.0", 7.25 → "7.25").
QString decimalText(double value);

} // namespace favouritemenu

} // namespace qev
