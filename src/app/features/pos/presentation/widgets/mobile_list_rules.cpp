/*
 * Works out texts and index lists for the phone-wide lists from the products, favourites and order
 * lines passed in, and holds no state of its own. Product rows come about in two steps: a
 * favourite menu becomes catalog indexes, then such indexes are made unique, sorted and searched.
 * The order side turns a query into line indexes and a line into its labels. The index lists are
 * positions in the caller's catalog or list, so they hold only for the very one they were made
 * from.
 */
#include "features/pos/presentation/widgets/mobile_list_rules.h"

#include "core/utils/number_formatter.h"

#include <QSet>
#include <QStringList>

#include <algorithm>

namespace qev {

namespace mobilepos {

QString productTrailingLabel(const PosProduct &product) {
    if (product.units.isEmpty()) return QStringLiteral("—");
    if (product.units.size() == 1) return NumberFormatter::formatNumber(product.units.first().price);
    return QString::number(product.units.size()) + QStringLiteral(" giá");
}

QList<int> favouriteMenuProducts(const QList<PosFavouriteItem> &items, const posgrid::CatalogIndex &catalog) {
    QList<int> found;
    QSet<QString> categories;
    for (const PosFavouriteItem &item : items) {
        if (posgrid::isCategoryFavouriteItem(item)) {
            // An empty id is left out; otherwise it would match products whose category id is
            // empty.
            if (!item.itemId.isEmpty()) categories.insert(item.itemId);
            continue;
        }
        // Whatever its type says, an item that names a loaded product stands for that product.
        const int index = catalog.indexOf(item.itemId);
        if (index >= 0) found.append(index);
    }
    if (!categories.isEmpty()) {
        // In catalog order, one product per id (the catalog keeps a later product of an id).
        QSet<QString> seen;
        for (const PosProduct &product : catalog.products()) {
            if (seen.contains(product.productId)) continue;
            seen.insert(product.productId);
            // Where products share an id this is the index of the kept one, so the category tested
            // below belongs to the product the row will show, which need not be `product`.
            const int index = catalog.indexOf(product.productId);
            if (categories.contains(catalog.product(index).categoryId)) found.append(index);
        }
    }
    // A product can be named twice, or by itself and again through its category: found indexes 4,
    // 2, 4, 7, 2 become 4, 2, 7.
    QList<int> unique;
    QSet<int> placed;
    for (const int index : std::as_const(found)) {
        if (placed.contains(index)) continue;
        placed.insert(index);
        unique.append(index);
    }
    return unique;
}

QList<int> productListRows(const QList<int> &entries, const posgrid::CatalogIndex &catalog, const QString &lowerQuery) {
    QList<int> rows;
    QSet<QString> seen;
    for (const int index : entries) {
        // Uniqueness goes by product id, not by index: of several entries with one id, the first
        // makes the row.
        const QString &id = catalog.product(index).productId;
        if (seen.contains(id)) continue;
        seen.insert(id);
        rows.append(index);
    }
    // Stable, so products of equal name keep the order they had in `entries`.
    std::stable_sort(rows.begin(), rows.end(), [&catalog](int a, int b) {
        return QString::compare(catalog.product(a).productName, catalog.product(b).productName, Qt::CaseSensitive) < 0;
    });
    rows.removeIf([&](int index) { return !catalog.matches(index, lowerQuery); });
    return rows;
}

bool orderLineMatches(const PosOrderItem &line, const QString &query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return true;
    return line.productName.toLower().contains(q) || line.unitName.toLower().contains(q) ||
           line.productCode.toLower().contains(q);
}

QList<int> matchingOrderLines(const QList<PosOrderItem> &lines, const QString &query) {
    QList<int> indexes;
    for (int i = 0; i < lines.size(); ++i)
        if (orderLineMatches(lines.at(i), query)) indexes.append(i);
    return indexes;
}

QString unitQuantityLabel(const PosOrderItem &line) {
    const QString unit = line.unitName.trimmed();
    const QString quantity = QStringLiteral("x ") + QString::number(line.quantity);
    return unit.isEmpty() ? quantity : unit + QLatin1Char(' ') + quantity;
}

QString orderLineToppingsText(const PosOrderItem &line) {
    QStringList parts;
    for (const PosToppingOption &option : line.toppings)
        parts << option.toppingName + QStringLiteral(": ") + option.toppingOptionName;
    return parts.join(QStringLiteral(", "));
}

QString mobileOrderItemSubtitle(const PosOrderItem &line) {
    const QString unit = line.unitName.trimmed();
    if (!unit.isEmpty()) return unit;
    const QString options = buildPosOrderItemOptionsText(line);
    return options == QStringLiteral("Tùy chọn mặc định") ? QString() : options;
}

} // namespace mobilepos

} // namespace qev
