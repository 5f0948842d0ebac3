#pragma once

#include "features/pos/data/models/product_dto.h"

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace qev {

// The product edit form over the current page; gives true when the product was saved or deleted.
// PLACEHOLDER: the form is not built yet; it says so and gives false.
QCoro::Task<std::optional<bool>> showProductEditScreen(QWidget *context, ProductDto product);

} // namespace qev
