#include "features/pos/presentation/widgets/product_grid_layout.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace qev {

namespace posgrid {

namespace {

QString itemKind(const PosFavouriteItem &item) { return item.itemType.trimmed().toLower(); }

// `shown` entries in cells of whole rows, at least `minimum` cells; the rest are empty.
QList<int> padded(QList<int> shown, int minimum) {
    const qsizetype rows = (shown.size() + kGridColumns - 1) / kGridColumns;
    const qsizetype cells = std::max<qsizetype>(rows * kGridColumns, minimum);
    shown.reserve(cells);
    while (shown.size() < cells) shown.append(kEmptySlot);
    return shown;
}

} // namespace

CatalogIndex::CatalogIndex(QList<PosProduct> products) : m_products(std::move(products)) {
    m_lowerNames.reserve(m_products.size());
    m_lowerCodes.reserve(m_products.size());
    for (int i = 0; i < m_products.size(); ++i) {
        const PosProduct &p = m_products.at(i);
        m_lowerNames.append(p.productName.toLower());
        m_lowerCodes.append(p.productCode.toLower());
        m_byId.insert(p.productId, i);
    }
    m_sorted.reserve(m_byId.size());
    for (int i = 0; i < m_products.size(); ++i)
        if (m_byId.value(m_products.at(i).productId) == i) m_sorted.append(i);
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [this](int a, int b) {
        return QString::compare(m_products.at(a).productName, m_products.at(b).productName, Qt::CaseSensitive) < 0;
    });
}

std::shared_ptr<const CatalogIndex> catalogFor(std::shared_ptr<const CatalogIndex> current,
                                               const QList<PosProduct> &products) {
    if (current && current->products().isSharedWith(products)) return current;
    return std::make_shared<const CatalogIndex>(products);
}

bool CatalogIndex::matches(int index, const QString &lowerQuery) const {
    if (lowerQuery.isEmpty()) return true;
    return m_lowerNames.at(index).contains(lowerQuery) || m_lowerCodes.at(index).contains(lowerQuery);
}

bool isCategoryFavouriteItem(const PosFavouriteItem &item) {
    const QString kind = itemKind(item);
    return kind == QLatin1String("1") || kind == QLatin1String("category") || kind == QLatin1String("product_category");
}

bool isProductFavouriteItem(const PosFavouriteItem &item) {
    const QString kind = itemKind(item);
    return kind == QLatin1String("2") || kind == QLatin1String("product") || kind == QLatin1String("products") ||
           kind == QLatin1String("item");
}

QList<int> favouriteMenuSlots(const QList<PosFavouriteItem> &items, const CatalogIndex &catalog) {
    QSet<QString> categories;
    QMap<qint64, int> byPosition;
    for (const PosFavouriteItem &item : items) {
        if (isCategoryFavouriteItem(item)) {
            if (!item.itemId.isEmpty()) categories.insert(item.itemId);
            continue;
        }
        // Whatever its type says, an item that names a loaded product shows that product.
        const int index = catalog.indexOf(item.itemId);
        // A position no menu editor gives (a garbled row) is dropped rather than laid out as
        // millions of empty cells.
        if (index >= 0 && item.position < kMenuMaximumSlots) byPosition.insert(item.position, index);
    }
    qint64 count = kMenuMinimumSlots;
    if (!byPosition.isEmpty()) count = std::max<qint64>(byPosition.lastKey() + 1, kMenuMinimumSlots);
    QList<int> menuSlots(count, kEmptySlot);
    QSet<QString> placed;
    for (auto it = byPosition.cbegin(); it != byPosition.cend(); ++it) {
        if (it.key() < 0) continue;
        menuSlots[it.key()] = it.value();
        placed.insert(catalog.product(it.value()).productId);
    }
    if (categories.isEmpty()) return menuSlots;
    qsizetype free = 0;
    for (const int index : catalog.sortedByName()) {
        const PosProduct &product = catalog.product(index);
        if (!categories.contains(product.categoryId) || placed.contains(product.productId)) continue;
        while (free < menuSlots.size() && menuSlots.at(free) != kEmptySlot) ++free;
        if (free >= menuSlots.size()) break;
        menuSlots[free] = index;
    }
    return menuSlots;
}

GridCells favouriteMenuCells(const QList<int> &menuSlots, const CatalogIndex &catalog, const QString &lowerQuery) {
    GridCells cells;
    if (lowerQuery.isEmpty()) {
        cells.entries = padded(menuSlots, kMenuMinimumSlots);
        return cells;
    }
    QList<int> shown;
    for (const int entry : menuSlots)
        if (entry != kEmptySlot && catalog.matches(entry, lowerQuery)) shown.append(entry);
    if (shown.isEmpty()) {
        cells.noMatch = true;
        return cells;
    }
    cells.entries = padded(std::move(shown), kGridColumns);
    return cells;
}

GridCells allProductsCells(const CatalogIndex &catalog, const QString &lowerQuery) {
    GridCells cells;
    if (lowerQuery.isEmpty()) {
        cells.entries = catalog.sortedByName();
    } else {
        for (const int index : catalog.sortedByName())
            if (catalog.matches(index, lowerQuery)) cells.entries.append(index);
    }
    if (cells.entries.isEmpty()) {
        cells.noMatch = !lowerQuery.isEmpty();
        cells.noProducts = lowerQuery.isEmpty();
    }
    return cells;
}

QString tileInitial(const PosProduct &product) {
    QString source = product.displayInitials().trimmed();
    if (source.isEmpty()) source = product.productName.trimmed();
    if (source.isEmpty()) return QStringLiteral("P");
    return leadingGraphemes(source, 1).toUpper();
}

Money tilePrice(const PosProduct &product) {
    if (product.units.isEmpty()) return 0;
    for (const PosProductUnit &unit : product.units)
        if (unit.isDefault) return unit.price;
    return product.units.first().price;
}

} // namespace posgrid

} // namespace qev
