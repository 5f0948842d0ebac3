#pragma once

#include <QString>

class QObject;

namespace qev {

// The locations of the catalog section.
namespace catalogroutes {
inline const QString products = QStringLiteral("/products");
inline const QString all = QStringLiteral("/products/all");
inline const QString toppings = QStringLiteral("/products/toppings");
inline const QString discounts = QStringLiteral("/products/discounts");

// The edit pages of one topping, its linked products and one discount; the id goes in as one
// path segment whatever it holds.
QString toppingEdit(const QString &toppingId);
QString toppingLinkedProducts(const QString &toppingId);
QString discountEdit(const QString &discountId);

// Puts `location` on top of the navigation history of the router that `context` belongs to (the
// hub's way), or replaces the current location with it (the desktop menu's way). Nothing
// without a router.
void push(const QObject *context, const QString &location);
void go(const QObject *context, const QString &location);
// Closes the current page (the lists' back control).
void pop(const QObject *context);
} // namespace catalogroutes

} // namespace qev
