// PLACEHOLDER: the catalog's photo picker and import wizard are not built yet. Each entry point
// says so in a plain snack bar and gives what a closed form gives, so the product list's flows run
// end to end. The issues that build them replace these bodies.
#include "common_widgets/snack_bar.h"
#include "features/products/presentation/screens/product_menu_image_import_screen.h"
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
