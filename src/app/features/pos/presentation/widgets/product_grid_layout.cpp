/*
 * Works out which product, if any, each cell of the sale grid shows. A CatalogIndex is built once
 * from the product list, and the layout functions then pass around plain indexes into it, with
 * kEmptySlot for a blank cell. favouriteMenuSlots() lays out a menu without regard to the search,
 * and favouriteMenuCells() and allProductsCells() then filter by the query. Those indexes mean
 * something only together with the catalog that produced them.
 */
#include "features/pos/presentation/widgets/product_grid_layout.h"

#include <QMap>
#include <QSet>

#include <algorithm>
#include <numeric>

namespace qev {

namespace posgrid {

namespace {

QString itemKind(const PosFavouriteItem &item) { return item.itemType.trimmed().toLower(); }

// `shown` entries in cells of whole rows, at least `minimum` cells; the rest are empty.
QList<int> padded(QList<int> shown, int minimum) {
    // Rounded up to whole rows: 26 entries need 6 rows and so 30 cells, while 3 entries with a
    // minimum of 5 give 5 cells.
    const qsizetype rows = (shown.size() + kGridColumns - 1) / kGridColumns;
    const qsizetype cells = std::max<qsizetype>(rows * kGridColumns, minimum);
    shown.reserve(cells);
    while (shown.size() < cells) shown.append(kEmptySlot);
    return shown;
}

} // namespace

CatalogIndex::CatalogIndex(QList<PosProduct> products) : m_products(std::move(products)) {
    const int count = int(m_products.size());
    // Measured first so the shared buffer is reserved in one go. It is only an estimate, since
    // lower-casing can change a text's length; the starts below are therefore read from the buffer
    // itself.
    qsizetype keyLength = 0;
    for (const PosProduct &p : std::as_const(m_products)) keyLength += p.productName.size() + p.productCode.size();
    m_keys.reserve(keyLength);
    m_keyStarts.reserve(2 * qsizetype(count) + 1);
    for (const PosProduct &p : std::as_const(m_products)) {
        // "Tea" with code "T1", then "Milk" without a code, give the starts 0, 3, 5, 9 and the
        // closing 9.
        m_keyStarts.append(m_keys.size());
        m_keys.append(p.productName.toLower());
        m_keyStarts.append(m_keys.size());
        m_keys.append(p.productCode.toLower());
    }
    // The closing entry gives the last product's code an end, so matches() needs no special case
    // for it.
    m_keyStarts.append(m_keys.size());

    // By id; of the products sharing an id (next to each other after a stable sort), the last.
    QList<int> byId(count);
    // Starts in load order, which the stable sort keeps among equal ids; the last of a run is thus
    // the last loaded.
    std::iota(byId.begin(), byId.end(), 0);
    std::stable_sort(byId.begin(), byId.end(), [this](int a, int b) {
        return QString::compare(m_products.at(a).productId, m_products.at(b).productId, Qt::CaseSensitive) < 0;
    });
    QList<bool> kept(count, false);
    m_byId.reserve(count);
    for (qsizetype i = 0; i < byId.size(); ++i) {
        // Ids B, A, B sort to the indexes 1, 0, 2. Index 0 is passed over because its neighbour
        // has the same id, which leaves 1 and 2.
        if (i + 1 < byId.size() &&
            m_products.at(byId.at(i)).productId == m_products.at(byId.at(i + 1)).productId)
            continue;
        m_byId.append(byId.at(i));
        kept[byId.at(i)] = true;
    }
    m_byId.squeeze();

    // Filled in load order and then sorted stably, so products with the same name keep the order
    // they were loaded in.
    m_sorted.reserve(m_byId.size());
    for (int i = 0; i < count; ++i)
        if (kept.at(i)) m_sorted.append(i);
    std::stable_sort(m_sorted.begin(), m_sorted.end(), [this](int a, int b) {
        return QString::compare(m_products.at(a).productName, m_products.at(b).productName, Qt::CaseSensitive) < 0;
    });
}

int CatalogIndex::indexOf(const QString &productId) const {
    // The binary search must compare exactly as the sort that built m_byId did, case included, or
    // it would miss ids.
    const auto it = std::lower_bound(m_byId.cbegin(), m_byId.cend(), productId, [this](int index, const QString &id) {
        return QString::compare(m_products.at(index).productId, id, Qt::CaseSensitive) < 0;
    });
    // lower_bound() gives the first id not less than the one sought, which may be a different id
    // or the end.
    if (it == m_byId.cend() || m_products.at(*it).productId != productId) return -1;
    return *it;
}

std::shared_ptr<const CatalogIndex> catalogFor(std::shared_ptr<const CatalogIndex> current,
                                               const QList<PosProduct> &products) {
    // Compares the shared storage, not the contents, so the check costs the same for a catalog of
    // any size. An equal list loaded anew gets a new index.
    if (current && current->products().isSharedWith(products)) return current;
    return std::make_shared<const CatalogIndex>(products);
}

bool CatalogIndex::matches(int index, const QString &lowerQuery) const {
    if (lowerQuery.isEmpty()) return true;
    const QStringView keys(m_keys);
    const qsizetype name = m_keyStarts.at(2 * qsizetype(index));
    const qsizetype code = m_keyStarts.at(2 * qsizetype(index) + 1);
    const qsizetype end = m_keyStarts.at(2 * qsizetype(index) + 2);
    // Name and code are searched apart, so a query cannot match across their border: "at" does not
    // find "tea" with code "t1".
    return keys.sliced(name, code - name).contains(lowerQuery) || keys.sliced(code, end - code).contains(lowerQuery);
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
            // A category item never reaches the product lookup below, even if its id equals a
            // product's.
            if (!item.itemId.isEmpty()) categories.insert(item.itemId);
            continue;
        }
        // Whatever its type says, an item that names a loaded product shows that product.
        const int index = catalog.indexOf(item.itemId);
        // A position no menu editor gives (a garbled row) is dropped rather than laid out as
        // millions of empty cells.
        if (index >= 0 && item.position < kMenuMaximumSlots) byPosition.insert(item.position, index);
    }
    // A last position of 30 gives 31 slots. If all positions are negative, lastKey() + 1 is at
    // most 0 and the minimum applies.
    qint64 count = kMenuMinimumSlots;
    if (!byPosition.isEmpty()) count = std::max<qint64>(byPosition.lastKey() + 1, kMenuMinimumSlots);
    QList<int> menuSlots(count, kEmptySlot);
    QSet<QString> placed;
    for (auto it = byPosition.cbegin(); it != byPosition.cend(); ++it) {
        // Negative positions do enter the map, so they have to be skipped before the key is used
        // as a list index.
        if (it.key() < 0) continue;
        menuSlots[it.key()] = it.value();
        placed.insert(catalog.product(it.value()).productId);
    }
    if (categories.isEmpty()) return menuSlots;
    // Moves only forward, as slots before it are known to be taken; the slots are thus walked once
    // for all products.
    qsizetype free = 0;
    for (const int index : catalog.sortedByName()) {
        const PosProduct &product = catalog.product(index);
        if (!categories.contains(product.categoryId) || placed.contains(product.productId)) continue;
        while (free < menuSlots.size() && menuSlots.at(free) != kEmptySlot) ++free;
        // The menu is full, so the remaining products of its categories are left out.
        if (free >= menuSlots.size()) break;
        menuSlots[free] = index;
    }
    return menuSlots;
}

GridCells favouriteMenuCells(const QList<int> &menuSlots, const CatalogIndex &catalog, const QString &lowerQuery) {
    GridCells cells;
    if (lowerQuery.isEmpty()) {
        // A menu of 31 slots becomes 35 cells, and one of 25 stays as it is.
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
    // Matches lose their menu positions here: two of them fill the first two cells, with three
    // empty ones after.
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
        // An empty result with a query means nothing matched; without one it means there are no
        // products at all.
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
