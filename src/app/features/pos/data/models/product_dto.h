#pragma once

#include "features/pos/data/models/product_unit_dto.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// One product row of the back office's catalog, as the catalog screens and the label product
// picker use it. Keys are the back office's snake_case ones, except the two nested objects, which
// keep their camelCase keys.
struct ProductDto {
    std::optional<QString> id;                  // "product_id"
    std::optional<QString> name;                // "product_name"
    std::optional<QString> code;                // "product_code"
    std::optional<QString> sku;                 // "sku"
    std::optional<QString> barcode;             // "barcode"
    std::optional<QString> description;         // "description"
    double price = 0;                           // "price"
    std::optional<QString> unit;                // "unit_name"
    std::optional<QString> imageUrl;            // "image_url"
    bool isActive = false;                      // "is_active"
    bool isTaxable = false;                     // "is_taxable"
    double taxRate = 0;                         // "tax_percent"
    std::optional<QString> taxCategoryId;       // "default_tax_category_id"
    std::optional<QString> productCategoryId;   // "default_product_category_id"
    std::optional<QString> manufactureId;       // "manufacture_id"
    QList<ProductUnitDto> units;                // "units"
    std::optional<QJsonObject> defaultCategory; // "defaultCategory"
    std::optional<QJsonObject> manufacture;     // "manufacture"

    // Text members must hold text (or be absent or null), the flags booleans, the nested objects
    // objects and "units" a list of objects; anything else fails with JsonReadError, so a damaged
    // row is never read as a product with silent blanks. Numbers accept numbers and numeric text.
    static ProductDto fromJson(const QJsonObject &json);
    // All eighteen keys, absent values as null.
    QJsonObject toJson() const;
    QString toString() const;

    bool operator==(const ProductDto &) const = default;
};

size_t qHash(const ProductDto &product, size_t seed = 0);

} // namespace qev
