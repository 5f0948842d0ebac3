/*
 * Builds the catalog's locations and passes navigation on to the router found from the context.
 * The linked products location extends the edit location, so a change to toppingEdit() moves both.
 */
#include "features/products/presentation/shared/catalog_routes.h"

#include "core/navigation/location_segment.h"
#include "core/navigation/router.h"

namespace qev {

namespace catalogroutes {

QString toppingEdit(const QString &toppingId) { return toppings + QLatin1Char('/') + locationSegment(toppingId); }

QString toppingLinkedProducts(const QString &toppingId) { return toppingEdit(toppingId) + QStringLiteral("/linked"); }

QString discountEdit(const QString &discountId) { return discounts + QLatin1Char('/') + locationSegment(discountId); }

void push(const QObject *context, const QString &location) { pushWithoutWaiting(context, location); }

void go(const QObject *context, const QString &location) { goFrom(context, location); }

void pop(const QObject *context) {
    // A context with no router gives null, and the call then does nothing.
    if (Router *router = Router::of(context)) router->pop();
}

} // namespace catalogroutes

} // namespace qev
