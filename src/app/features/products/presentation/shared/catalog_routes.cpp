#include "features/products/presentation/shared/catalog_routes.h"

#include "core/navigation/router.h"
#include "core/network/api_path.h"

namespace qev {

namespace catalogroutes {

namespace {
// One segment of a location: "." and ".." would be read as steps of the path, so their dots are
// encoded too (the router decodes a parameter back to the id).
QString segment(const QString &id) {
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        return QString(id).replace(QLatin1Char('.'), QStringLiteral("%2E"));
    return encodePathSegment(id);
}
} // namespace

QString toppingEdit(const QString &toppingId) { return toppings + QLatin1Char('/') + segment(toppingId); }

QString toppingLinkedProducts(const QString &toppingId) { return toppingEdit(toppingId) + QStringLiteral("/linked"); }

QString discountEdit(const QString &discountId) { return discounts + QLatin1Char('/') + segment(discountId); }

void push(const QObject *context, const QString &location) { pushWithoutWaiting(context, location); }

void go(const QObject *context, const QString &location) { goFrom(context, location); }

void pop(const QObject *context) {
    if (Router *router = Router::of(context)) router->pop();
}

} // namespace catalogroutes

} // namespace qev
