// PLACEHOLDER: the catalog's topping list, photo picker and import wizard are
// not built yet. The list shows the placeholder page; each other entry point says so in a plain
// snack bar and gives what a closed form gives, so the product list's flows run end to end. The
// issues that build them replace these bodies.
#include "common_widgets/placeholder_screen.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/route.h"
#include "features/products/presentation/screens/catalog_list_placeholders.h"
#include "features/products/presentation/screens/product_menu_image_import_screen.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"
#include "localization/app_localizations.h"
#include "localization/texts/placeholder_texts.h"

#include <QPointer>

namespace qev {

namespace {
void sayNotBuilt(QWidget *context) {
    if (context) showSnackBar(context, localizedText(context, texts::placeholder::kNotReady));
}
} // namespace

QWidget *toppingListScreen(bool showBackButton) {
    return new PlaceholderScreen(
        QStringLiteral("ToppingListScreen"), RouteState(catalogroutes::toppings),
        {{QStringLiteral("showBackButton"), showBackButton ? QStringLiteral("true") : QStringLiteral("false")}});
}

QCoro::Task<std::optional<PickedMenuImage>> pickProductMenuImage(QWidget *context) {
    sayNotBuilt(context);
    co_return std::nullopt;
}

QCoro::Task<std::optional<bool>> showProductMenuImageImportScreen(QWidget *context, QList<PickedMenuImage> photos) {
    Q_UNUSED(photos)
    sayNotBuilt(context);
    co_return std::nullopt;
}

} // namespace qev
