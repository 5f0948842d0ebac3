#pragma once

#include "core/utils/money.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qev {

// What the order dialogs and the payment sheet decide from figures and texts alone.
namespace tablepos {

// ---- order note ----

// The kitchen reads the note on a small ticket: it holds at most this many characters as a reader
// sees them (a letter with its marks counts once, however it is encoded).
inline constexpr int kOrderNoteLimit = 240;

// "Ít đá", "Không đá", "Ít đường", "Không đường", "Mang đi", "Ưu tiên làm nhanh".
const QStringList &orderQuickNotes();

// The number of user-perceived characters (grapheme clusters) of `text`.
int userPerceivedLength(const QString &text);
// The first `count` user-perceived characters of `text` (all of it when it is shorter).
QString leftUserPerceived(const QString &text, int count);
// The trimmed text with the quick note appended after ", " (the quick note alone when the text is
// blank); none when that would pass the limit.
std::optional<QString> appendQuickNote(const QString &text, const QString &quickNote);
// "<characters of the untrimmed text>/240".
QString orderNoteCounter(const QString &text);

// ---- surcharge ----

enum class SurchargeMode { percent, amount };

inline constexpr double kSurchargePercentPresets[] = {1, 2, 3, 5, 10};
inline constexpr double kSurchargeAmountPresets[] = {30000, 40000, 50000, 70000, 100000};

// A typed surcharge: the value, or why it cannot be taken.
struct SurchargeInput {
    double value = 0;
    QString error; // empty when the value can be taken

    bool operator==(const SurchargeInput &) const = default;
};
// Percent mode: one "." or "," is the decimal point ("2,5" is 2.5) and the value must lie within
// 0..100. Amount mode: "." and "," group thousands and are dropped ("25.000" is 25000). In both,
// an empty or unreadable text gives 0, which clears the surcharge.
SurchargeInput readSurchargeInput(const QString &text, SurchargeMode mode);

// ---- payment sheet ----

// The line under the cash field: the change to give back when the cash covers the amount due,
// else what is missing; never below 0.
struct CashStatus {
    bool enough = false;
    Money amount;

    bool operator==(const CashStatus &) const = default;
};
CashStatus cashStatus(Money entered, Money amountDue);
// A suggested amount shows as chosen while the typed cash is that amount.
bool quickAmountSelected(Money entered, Money chip);

} // namespace tablepos

} // namespace qev
