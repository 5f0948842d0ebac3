/*
 * Reads a catalog product with its units and toppings and turns it into a new order line. A
 * scanned code picks the unit through findUnitByScanCode, and resolveDefaultUnit steps in when no
 * code settles it; the chosen unit then gives the line its name, price and unit id. The tile
 * initials are cut by whole visible characters.
 */
#include "features/pos/domain/models/pos_product.h"

#include "core/utils/pos_row_fields.h"

#include <QTextBoundaryFinder>

namespace qev {

PosProduct PosProduct::fromJson(const QJsonObject &row) {
    PosProduct product;
    product.productId = posrow::text(row, "product_id");
    product.productCode = posrow::text(row, "product_code");
    product.productName = posrow::text(row, "product_name");
    product.categoryId = posrow::text(
        posrow::firstPresent(row, {"default_product_category_id", "product_category_id", "category_id"}));
    // The first key with non-blank text wins; with none, imageUrl stays unset.
    for (const char *key : {"image_url", "avatar", "image", "product_image"}) {
        const QString address = posrow::text(row, key).trimmed();
        if (!address.isEmpty()) {
            product.imageUrl = address;
            break;
        }
    }
    for (const QJsonObject &unit : posrow::objectList(row, "product_unit_products")) {
        product.units.append(PosProductUnit::fromJson(unit));
    }
    for (const QJsonObject &topping : posrow::objectList(row, "toppings")) {
        product.toppings.append(PosTopping::fromJson(topping));
    }
    return product;
}

// The first unit flagged as default, else the first in the list, else a blank unit, so callers
// always get a value.
PosProductUnit PosProduct::resolveDefaultUnit() const {
    for (const PosProductUnit &unit : units) {
        if (unit.isDefault) return unit;
    }
    if (!units.isEmpty()) return units.first();
    return PosProductUnit{};
}

// Matching ignores case and surrounding blanks. Barcodes of all units are tried before the product
// code, so a code that is both picks the unit with that barcode.
std::optional<PosProductUnit> PosProduct::findUnitByScanCode(const QString &code) const {
    const QString wanted = code.trimmed().toLower();
    if (wanted.isEmpty()) return std::nullopt;
    for (const PosProductUnit &unit : units) {
        const QString barcode = unit.barcode.value_or(QString()).trimmed().toLower();
        if (!barcode.isEmpty() && barcode == wanted) return unit;
    }
    if (productCode.trimmed().toLower() == wanted) return resolveDefaultUnit();
    return std::nullopt;
}

PosOrderItem PosProduct::toDefaultOrderItem(const QString &scanCode) const {
    std::optional<PosProductUnit> found;
    if (!scanCode.trimmed().isEmpty()) found = findUnitByScanCode(scanCode);
    // A code that matches nothing still gives a line, with the default unit.
    const PosProductUnit unit = found ? *found : resolveDefaultUnit();

    PosOrderItem item;
    item.productId = productId;
    item.productName = productName;
    item.productCode = productCode;
    item.productType = QStringLiteral("1");
    item.unitName = unit.unitName;
    // A line always shows a unit name: one fallback is for a product without units, the other for
    // a unit without a name.
    if (item.unitName.isEmpty()) item.unitName = units.isEmpty() ? QStringLiteral("Món") : QStringLiteral("Đơn vị");
    item.unitPrice = unit.price;
    item.productUnitId = unit.productUnitId;
    item.quantity = 1;
    return item;
}

// The code's first two characters go before the name: "SP01" gives "SP". Without a code, "Trà sữa"
// gives "TS" and a single word only its first letter.
QString PosProduct::displayInitials() const {
    if (!productCode.isEmpty()) return leadingGraphemes(productCode, 2).toUpper();
    const QString name = productName.trimmed();
    if (name.isEmpty()) return QString();
    // Runs of blanks are one separator: an empty "word" has no first letter to show.
    const QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() < 2) return leadingGraphemes(name, 1).toUpper();
    return (leadingGraphemes(words.at(0), 1) + leadingGraphemes(words.at(1), 1)).toUpper();
}

QString leadingGraphemes(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int i = 0; i < count; ++i) {
        const qsizetype next = finder.toNextBoundary();
        // No boundary is left, so end stays at the last one found and a shorter text is returned
        // whole.
        if (next < 0) break;
        end = next;
    }
    return text.left(end);
}

} // namespace qev
