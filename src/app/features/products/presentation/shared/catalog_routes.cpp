#include "features/products/presentation/shared/catalog_routes.h"

#include "core/navigation/router.h"
#include "core/network/api_path.h"
#include "core/utils/async.h"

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

void push(const QObject *context, const QString &location) {
    Router *router = Router::of(context);
    if (!router) return;
    startDetached(
        [](QCoro::Task<QVariant> page) -> QCoro::Task<void> { co_await std::move(page); }(router->push(location)),
        QStringLiteral("Opening ") + location);
}

void go(const QObject *context, const QString &location) {
    if (Router *router = Router::of(context)) router->go(location);
}

void pop(const QObject *context) {
    if (Router *router = Router::of(context)) router->pop();
}

} // namespace catalogroutes

} // namespace qev
