/*
 * Converts a product's unit between JSON and ProductUnitDto, and gives it a text form and a hash.
 * Reading and writing share the same five keys, so a key changed on one side must change on the
 * other.
 */
#include "features/pos/data/models/product_unit_dto.h"

#include "core/utils/json_readers.h"

#include <QHashFunctions>
#include <QJsonValue>

namespace qev {

namespace {
// An absent text is written as JSON null, so its key stays in the object.
QJsonValue orNull(const std::optional<QString> &text) { return text ? QJsonValue(*text) : QJsonValue(); }
QString describe(const std::optional<QString> &text) { return text ? *text : QStringLiteral("null"); }
} // namespace

ProductUnitDto ProductUnitDto::fromJson(const QJsonObject &json) {
    ProductUnitDto unit;
    unit.id = json::textOrNull(json, QStringLiteral("product_unit_id"));
    unit.name = json::textOrNull(json, QStringLiteral("unit_name"));
    unit.code = json::textOrNull(json, QStringLiteral("code"));
    // A missing key reads as undefined, not null, hence both tests below.
    const QJsonValue quantity = json.value(QStringLiteral("quantity"));
    // Only a missing rate means "one base unit"; an unreadable one is 0, as for every number here.
    unit.conversionRate = quantity.isUndefined() || quantity.isNull() ? 1 : json::lenientNumber(quantity, 0);
    unit.price = json::lenientNumber(json.value(QStringLiteral("price")), 0);
    return unit;
}

QJsonObject ProductUnitDto::toJson() const {
    return QJsonObject{
        {QStringLiteral("product_unit_id"), orNull(id)},
        {QStringLiteral("unit_name"), orNull(name)},
        {QStringLiteral("code"), orNull(code)},
        {QStringLiteral("quantity"), conversionRate},
        {QStringLiteral("price"), price},
    };
}

QString ProductUnitDto::toString() const {
    // One arg() call fills all places in a single pass, so a name that itself contains "%3" is not
    // filled in again.
    return QStringLiteral("ProductUnitDto(id: %1, name: %2, code: %3, conversionRate: %4, price: %5)")
        .arg(describe(id), describe(name), describe(code), QString::number(conversionRate), QString::number(price));
}

size_t qHash(const ProductUnitDto &unit, size_t seed) {
    // The has_value() flags feed absent and empty text into the hash differently, as operator==
    // tells them apart.
    return qHashMulti(seed, QStringLiteral("ProductUnitDto"), unit.id.value_or(QString()), unit.id.has_value(),
                      unit.name.value_or(QString()), unit.name.has_value(), unit.code.value_or(QString()),
                      unit.code.has_value(), unit.conversionRate, unit.price);
}

} // namespace qev
