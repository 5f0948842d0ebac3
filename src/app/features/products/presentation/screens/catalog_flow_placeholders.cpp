// PLACEHOLDER: the catalog's topping list is not built yet; its route shows the placeholder page.
// The issue that builds the list replaces this body.
#include "common_widgets/placeholder_screen.h"
#include "core/navigation/route.h"
#include "features/products/presentation/screens/catalog_list_placeholders.h"
#include "features/products/presentation/shared/catalog_routes.h"

namespace qev {

QWidget *toppingListScreen(bool showBackButton) {
    return new PlaceholderScreen(
        QStringLiteral("ToppingListScreen"), RouteState(catalogroutes::toppings),
        {{QStringLiteral("showBackButton"), showBackButton ? QStringLiteral("true") : QStringLiteral("false")}});
}

} // namespace qev
