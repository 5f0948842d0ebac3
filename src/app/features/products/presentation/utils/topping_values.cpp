/*
 * Reads and shows topping prices and assembles a topping for sending. `checkInput` parses each
 * named line with `parseViPrice` and stops at the first problem, so options gathered before a bad
 * price are discarded.
 */
#include "features/products/presentation/utils/topping_values.h"

#include "core/utils/number_formatter.h"
#include "features/products/presentation/utils/discount_values.h"
#include "localization/texts/topping_texts.h"

#include <QJsonObject>

namespace qev {

namespace toppingvalues {

std::optional<double> parseViPrice(const QString &text) {
    QString cleaned = text.trimmed();
    cleaned.remove(QLatin1Char('.'));
    // An emptied field means no extra charge.
    if (cleaned.isEmpty()) return 0.0;
    // The discount values follow the same writing; they only refuse an empty text.
    return discountvalues::parseValue(text);
}

QString formatPriceForField(double price) { return NumberFormatter::formatDecimalPattern(price); }

std::variant<ToppingInput, LocalizedText> checkInput(const QString &name, const QList<OptionLine> &lines) {
    ToppingInput input{name.trimmed(), {}};
    if (input.name.isEmpty()) return texts::toppings::kEnterName;
    for (const OptionLine &line : lines) {
        const QString optionName = line.name.trimmed();
        // Skipping comes before the price is parsed, so an unnamed line with a bad price cannot
        // block sending.
        if (optionName.isEmpty()) continue;
        const std::optional<double> price = parseViPrice(line.price);
        if (!price) return texts::toppings::kInvalidPrice;
        QJsonObject option{{"topping_option_name", optionName}, {"price", *price}};
        // Trimming only decides whether there is an id; the id itself is sent as it was stored.
        if (line.optionId && !line.optionId->trimmed().isEmpty())
            option.insert(QStringLiteral("topping_option_id"), *line.optionId);
        input.options.append(option);
    }
    if (input.options.isEmpty()) return texts::toppings::kNeedOption;
    return input;
}

} // namespace toppingvalues

} // namespace qev
