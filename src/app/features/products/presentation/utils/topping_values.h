#pragma once

#include "localization/app_localizations.h"

#include <QJsonArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

namespace qev {

// How the topping screens read and show option prices and check what they send.
namespace toppingvalues {

// A typed price: trimmed, every "." removed (they group thousands), "," read as the decimal
// point. Nothing left is 0; a sign and an exponent are allowed and nothing bounds the number, so
// a negative price passes. None for anything else, "nan" and "inf" included.
std::optional<double> parseViPrice(const QString &text);

// A price as its field shows it, the way parseViPrice reads it back: 12000 is "12.000", 12.5 is
// "12,5" (at most three decimals).
QString formatPriceForField(double price);

// One option line as typed. `optionId` is the stored option's id (none for a line added on the
// screen).
struct OptionLine {
    std::optional<QString> optionId;
    QString name;
    QString price;
};

// A topping as the screens send it: the trimmed name and the options, one object per line with
// a name ("topping_option_name" trimmed, "price" a number, and "topping_option_id" for a line
// whose id is not blank).
struct ToppingInput {
    QString name;
    QJsonArray options;
};

// The checks before a topping is sent, in their order: a name; every named line's price (lines
// without a name are left out whatever their price holds); at least one named line. Gives what to
// send, or the message of the first check that failed.
std::variant<ToppingInput, LocalizedText> checkInput(const QString &name, const QList<OptionLine> &lines);

} // namespace toppingvalues

} // namespace qev
