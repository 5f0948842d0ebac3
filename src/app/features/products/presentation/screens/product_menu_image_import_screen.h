#pragma once

#include "features/products/presentation/utils/product_menu_image_picker.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class QWidget;

namespace qev {

// The menu import wizard in a modal dialog, starting with `photos`; gives true when at least one
// product was created, false when none was, none when it was cancelled.
// PLACEHOLDER: the wizard is not built yet; it says so and gives none.
QCoro::Task<std::optional<bool>> showProductMenuImageImportScreen(QWidget *context, QList<PickedMenuImage> photos);

} // namespace qev
