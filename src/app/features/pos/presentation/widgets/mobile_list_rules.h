#pragma once

#include "features/pos/domain/models/pos_favourite_item.h"
#include "features/pos/domain/models/pos_order_item.h"
#include "features/pos/domain/models/pos_product.h"
#include "features/pos/presentation/widgets/product_grid_layout.h"

#include <QList>
#include <QString>

namespace qev {

// What the phone-wide product and order lists show, worked out from the figures alone.
namespace mobilepos {

// The text at the end of a product row: "—" without units, the one unit's price as a grouped
// number without currency sign, or "<n> giá" for n units.
QString productTrailingLabel(const PosProduct &product);

// The products a favourite menu stands for, as catalog indexes: its product items in their order
// (an item naming no loaded product is skipped), then every loaded product of its category items
// in catalog order; each product once, at its first place. No limit applies: a menu shows all
// it stands for.
QList<int> favouriteMenuProducts(const QList<PosFavouriteItem> &items, const posgrid::CatalogIndex &catalog);

// The rows of the product list: `entries` (catalog indexes) once per product, sorted by name in
// plain code-unit order, narrowed to those matching `lowerQuery` (see CatalogIndex::matches).
QList<int> productListRows(const QList<int> &entries, const posgrid::CatalogIndex &catalog, const QString &lowerQuery);

// A line passes the order pane's search: the query trimmed and lower-cased is empty, or is part of
// the line's lower-cased product name, unit name or product code.
bool orderLineMatches(const PosOrderItem &line, const QString &query);
// The indexes, in the full list of lines, of the lines that pass the search, in order. The panes
// act on a line through its index in the full list, also while the search hides others.
QList<int> matchingOrderLines(const QList<PosOrderItem> &lines, const QString &query);

// "L x 2" for a line of unit L and quantity 2; "x 2" when the unit name is blank.
QString unitQuantityLabel(const PosOrderItem &line);
// The line's topping options as "<group>: <option>", joined with ", " (": <option>" for an option
// without group name); "" without options.
QString orderLineToppingsText(const PosOrderItem &line);
// The subtitle of a line in the order sheet: the trimmed unit name, else the line's options text,
// except that the default options text gives none.
QString mobileOrderItemSubtitle(const PosOrderItem &line);

} // namespace mobilepos

} // namespace qev
