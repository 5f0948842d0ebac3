#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qev {

// The records of the back office's topping catalog, as ToppingRemoteDataSource reads them.

// One row of the topping list.
struct ToppingListRow {
    QString toppingId; // never empty
    QString toppingName;

    bool operator==(const ToppingListRow &) const = default;
};

// One option of a topping (a size of pearls, a level of sugar) with its extra price.
struct ToppingOptionRow {
    std::optional<QString> toppingOptionId; // none for an option the back office sent without one
    QString toppingOptionName;
    double price = 0;

    bool operator==(const ToppingOptionRow &) const = default;
};

// One topping as the edit screen loads it; options in the order of the reply.
struct ToppingDetail {
    QString toppingName;
    std::optional<QString> description; // none when missing or empty
    QList<ToppingOptionRow> options;

    bool operator==(const ToppingDetail &) const = default;
};

// A product that offers the topping.
struct ToppingLinkedProductRow {
    QString productId; // never empty
    QString productName;

    bool operator==(const ToppingLinkedProductRow &) const = default;
};

} // namespace qev
