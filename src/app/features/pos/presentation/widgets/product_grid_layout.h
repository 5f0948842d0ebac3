#pragma once

#include "features/pos/domain/models/pos_favourite_item.h"
#include "features/pos/domain/models/pos_product.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace qev {

// What the sale screen's catalog grid shows, worked out apart from the widgets so that a large
// catalog is read once per change of the product list and every keystroke only filters.
namespace posgrid {

// The catalog as the grid reads it: the products in the order loaded, one per id, with their
// names and codes lower-cased once for the search. Entries of the grid refer to products by their
// index in `products`.
class CatalogIndex {
public:
    CatalogIndex() = default;
    explicit CatalogIndex(QList<PosProduct> products);

    const QList<PosProduct> &products() const { return m_products; }
    const PosProduct &product(int index) const { return m_products.at(index); }
    // The index of the product with this id (a later product of the same id wins); -1 if none.
    int indexOf(const QString &productId) const;
    // One product per id, sorted by name in plain code-unit order (letter case counts).
    const QList<int> &sortedByName() const { return m_sorted; }
    // The product's lower-cased name or code contains `lowerQuery` (no accent folding); an empty
    // query matches everything.
    bool matches(int index, const QString &lowerQuery) const;

private:
    // A chain's catalog has tens of thousands of products: what is kept per product beside the
    // products themselves is a few numbers and its search texts in one shared buffer.
    QList<PosProduct> m_products;
    // The lower-cased names and codes one after the other: product i's name runs from
    // m_keyStarts[2i] to m_keyStarts[2i + 1], its code from there to m_keyStarts[2i + 2].
    QString m_keys;
    QList<qsizetype> m_keyStarts;
    // One product per id (the last of each id), ordered by id.
    QList<int> m_byId;
    QList<int> m_sorted;
};

// `current` when it was built from this very list (shared, not merely equal), else a new index of
// `products`: a list is indexed once, however often the widgets that show it refresh.
std::shared_ptr<const CatalogIndex> catalogFor(std::shared_ptr<const CatalogIndex> current,
                                               const QList<PosProduct> &products);

// An entry of the grid: a product index, or an empty slot.
inline constexpr int kEmptySlot = -1;

// The cells a tab shows. `entries` holds one entry per cell.
struct GridCells {
    QList<int> entries;
    // Nothing matches the query: the tab shows "Không tìm thấy sản phẩm phù hợp." instead.
    bool noMatch = false;
    // The all-products tab has no product at all: "Chưa có sản phẩm để bán.".
    bool noProducts = false;
};

inline constexpr int kGridColumns = 5;
inline constexpr int kMenuMinimumSlots = 25;
inline constexpr int kMenuMaximumSlots = 10000;

// "1", "category" or "product_category" (trimmed, any case): the item names a product category.
bool isCategoryFavouriteItem(const PosFavouriteItem &item);
// "2", "product", "products" or "item".
bool isProductFavouriteItem(const PosFavouriteItem &item);

// The slots of a favourite menu (items in ascending position): each product item whose id names a
// loaded product sits at its position (a later item of the same position wins, a negative
// position is dropped); then the loaded products of the menu's categories, by name, fill the
// lowest empty slots, skipping those already placed. There are max(largest position + 1, 25)
// slots; categories never add any. An item at position 10000 or beyond is dropped.
QList<int> favouriteMenuSlots(const QList<PosFavouriteItem> &items, const CatalogIndex &catalog);

// A menu tab's cells for the query (lower-cased): without a query every slot in order, rounded up
// to whole rows of 5 and at least 25 cells; with one, the matching placed products packed from the
// first cell, at least one row.
GridCells favouriteMenuCells(const QList<int> &menuSlots, const CatalogIndex &catalog, const QString &lowerQuery);
// The all-products tab: the products by name that match, one cell each.
GridCells allProductsCells(const CatalogIndex &catalog, const QString &lowerQuery);

// The one large character of a tile without a picture: the first grapheme of the product's
// initials, else of its trimmed name, else "P"; upper-cased.
QString tileInitial(const PosProduct &product);
// The price on a tile: the default unit's, else the first unit's; 0 without units.
Money tilePrice(const PosProduct &product);

} // namespace posgrid

} // namespace qev
