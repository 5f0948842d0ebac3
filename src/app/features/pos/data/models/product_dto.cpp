/*
 * Turns a back office product row into a ProductDto and back, and gives the DTO its text form and
 * hash. fromJson reads the row key by key and hands each entry of "units" to ProductUnitDto;
 * toJson writes the same keys again. A flag that is not a boolean or a unit row that is not an
 * object throws JsonReadError, so no half-read product comes out. toString and qHash list the same
 * fields once more, so a new field has to be added in all four places.
 */
#include "features/pos/data/models/product_dto.h"

#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>

namespace qev {

namespace {

// A default-constructed QJsonValue is null, not undefined. An undefined value would drop the key
// from the object, whereas null keeps it in toJson's output.
QJsonValue orNull(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(); }
QJsonValue orNull(const std::optional<QJsonObject> &object) { return object ? QJsonValue(*object) : QJsonValue(); }
QString describe(const std::optional<QString> &text) { return text ? *text : QStringLiteral("null"); }
QString describe(const std::optional<QJsonObject> &object) {
    return object ? QString::fromUtf8(JsonWriter::compact(*object)) : QStringLiteral("null");
}

// A strict flag: the back office sends real booleans here, so anything else marks a damaged row.
bool flag(const QJsonObject &json, const QString &key) {
    // value() gives undefined for a missing key, so absent and null both read as false. The number
    // 1 or the text "true" throws instead of being taken for a yes.
    const QJsonValue value = json.value(key);
    if (value.isUndefined() || value.isNull()) return false;
    if (!value.isBool()) throw JsonReadError(key, QStringLiteral("expected bool, got %1").arg(json::kindName(value)));
    return value.toBool();
}

// Looks under "units" alone, so a row that carries its unit rows under another key gives none
// unless they are moved there first.
QList<ProductUnitDto> unitsFrom(const QJsonObject &json) {
    const QString key = QStringLiteral("units");
    const auto rows = json::arrayOrNull(json, key);
    QList<ProductUnitDto> units;
    if (!rows) return units;
    units.reserve(rows->size());
    // One bad row fails the whole product, because skipping it would give a shorter list that
    // looks complete.
    for (const QJsonValue &row : *rows) {
        if (!row.isObject())
            throw JsonReadError(key, QStringLiteral("expected object, got %1").arg(json::kindName(row)));
        units.append(ProductUnitDto::fromJson(row.toObject()));
    }
    return units;
}

} // namespace

ProductDto ProductDto::fromJson(const QJsonObject &json) {
    ProductDto p;
    p.id = json::textOrNull(json, QStringLiteral("product_id"));
    p.name = json::textOrNull(json, QStringLiteral("product_name"));
    p.code = json::textOrNull(json, QStringLiteral("product_code"));
    p.sku = json::textOrNull(json, QStringLiteral("sku"));
    p.barcode = json::textOrNull(json, QStringLiteral("barcode"));
    p.description = json::textOrNull(json, QStringLiteral("description"));
    p.price = json::lenientNumber(json.value(QStringLiteral("price")), 0);
    p.unit = json::textOrNull(json, QStringLiteral("unit_name"));
    p.imageUrl = json::textOrNull(json, QStringLiteral("image_url"));
    p.isActive = flag(json, QStringLiteral("is_active"));
    p.isTaxable = flag(json, QStringLiteral("is_taxable"));
    p.taxRate = json::lenientNumber(json.value(QStringLiteral("tax_percent")), 0);
    p.taxCategoryId = json::textOrNull(json, QStringLiteral("default_tax_category_id"));
    p.productCategoryId = json::textOrNull(json, QStringLiteral("default_product_category_id"));
    p.manufactureId = json::textOrNull(json, QStringLiteral("manufacture_id"));
    p.units = unitsFrom(json);
    p.defaultCategory = json::objectOrNull(json, QStringLiteral("defaultCategory"));
    p.manufacture = json::objectOrNull(json, QStringLiteral("manufacture"));
    return p;
}

// The result is not a copy of the row that was read: {"product_id":"7"} comes back with
// "is_active" false, an empty "units" list and null for the missing texts, and keys that fromJson
// does not read are gone.
QJsonObject ProductDto::toJson() const {
    QJsonArray unitRows;
    for (const ProductUnitDto &u : units) unitRows.append(u.toJson());
    return QJsonObject{
        {QStringLiteral("product_id"), orNull(id)},
        {QStringLiteral("product_name"), orNull(name)},
        {QStringLiteral("product_code"), orNull(code)},
        {QStringLiteral("sku"), orNull(sku)},
        {QStringLiteral("barcode"), orNull(barcode)},
        {QStringLiteral("description"), orNull(description)},
        {QStringLiteral("price"), price},
        {QStringLiteral("unit_name"), orNull(unit)},
        {QStringLiteral("image_url"), orNull(imageUrl)},
        {QStringLiteral("is_active"), isActive},
        {QStringLiteral("is_taxable"), isTaxable},
        {QStringLiteral("tax_percent"), taxRate},
        {QStringLiteral("default_tax_category_id"), orNull(taxCategoryId)},
        {QStringLiteral("default_product_category_id"), orNull(productCategoryId)},
        {QStringLiteral("manufacture_id"), orNull(manufactureId)},
        {QStringLiteral("units"), unitRows},
        {QStringLiteral("defaultCategory"), orNull(defaultCategory)},
        {QStringLiteral("manufacture"), orNull(manufacture)},
    };
}

// The text cannot be read back exactly: a missing field looks like the text "null", and
// QString::number keeps six significant digits of a double, so 1234567 would print as 1.23457e+06.
QString ProductDto::toString() const {
    QStringList unitTexts;
    for (const ProductUnitDto &u : units) unitTexts << u.toString();
    const QStringList fields{
        QStringLiteral("id: ") + describe(id),
        QStringLiteral("name: ") + describe(name),
        QStringLiteral("code: ") + describe(code),
        QStringLiteral("sku: ") + describe(sku),
        QStringLiteral("barcode: ") + describe(barcode),
        QStringLiteral("description: ") + describe(description),
        QStringLiteral("price: ") + QString::number(price),
        QStringLiteral("unit: ") + describe(unit),
        QStringLiteral("imageUrl: ") + describe(imageUrl),
        QStringLiteral("isActive: ") + (isActive ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("isTaxable: ") + (isTaxable ? QStringLiteral("true") : QStringLiteral("false")),
        QStringLiteral("taxRate: ") + QString::number(taxRate),
        QStringLiteral("taxCategoryId: ") + describe(taxCategoryId),
        QStringLiteral("productCategoryId: ") + describe(productCategoryId),
        QStringLiteral("manufactureId: ") + describe(manufactureId),
        QStringLiteral("units: [") + unitTexts.join(QStringLiteral(", ")) + QLatin1Char(']'),
        QStringLiteral("defaultCategory: ") + describe(defaultCategory),
        QStringLiteral("manufacture: ") + describe(manufacture),
    };
    return QStringLiteral("ProductDto(") + fields.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Equal products must give equal hashes, so a field that the equality of ProductDto ignores must
// not be mixed in here.
size_t qHash(const ProductDto &p, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, QStringLiteral("ProductDto"));
    for (const auto *text : {&p.id, &p.name, &p.code, &p.sku, &p.barcode, &p.description, &p.unit, &p.imageUrl,
                             &p.taxCategoryId, &p.productCategoryId, &p.manufactureId}) {
        // Presence is mixed in apart from the text, so a missing sku (false, "") and an empty one
        // (true, "") feed different values into the hash.
        seed = combine(seed, text->has_value());
        seed = combine(seed, text->value_or(QString()));
    }
    seed = qHashMulti(seed, p.price, p.isActive, p.isTaxable, p.taxRate);
    seed = qHashRange(p.units.begin(), p.units.end(), seed);
    // These need no presence flag: a missing object adds an empty byte array, while a present one,
    // even {}, adds at least its braces.
    for (const auto *object : {&p.defaultCategory, &p.manufacture})
        seed = combine(seed, object->has_value() ? JsonWriter::compact(**object) : QByteArray());
    return seed;
}

} // namespace qev
