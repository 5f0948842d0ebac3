#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// One unit of a catalog product: its id and name, a code, how many base units it holds and its
// price. Back-office numbers arrive as numbers or as text.
struct ProductUnitDto {
    std::optional<QString> id;   // "product_unit_id"
    std::optional<QString> name; // "unit_name"
    std::optional<QString> code; // "code"
    double conversionRate = 1;   // "quantity"
    double price = 0;            // "price"

    // Fails with JsonReadError when a text member holds a value of another kind.
    static ProductUnitDto fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    QString toString() const;

    bool operator==(const ProductUnitDto &) const = default;
};

size_t qHash(const ProductUnitDto &unit, size_t seed = 0);

} // namespace qev
