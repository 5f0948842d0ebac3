#include "features/products/presentation/screens/product_menu_image_import_screen.h"

namespace qev {

QCoro::Task<std::optional<bool>> showProductMenuImageImportScreen(QWidget *context, QList<PickedMenuImage> photos) {
    Q_UNUSED(context)
    Q_UNUSED(photos)
    co_return std::nullopt;
}

} // namespace qev
