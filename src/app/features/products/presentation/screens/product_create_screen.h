#pragma once

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace qev {

// The product create form in a modal dialog; gives true when a product was added.
// PLACEHOLDER: the form is not built yet; it says so and gives false.
QCoro::Task<std::optional<bool>> showProductCreateScreen(QWidget *context);

} // namespace qev
