#pragma once

#include <QCoro/QCoroTask>

#include <optional>

class QWidget;

namespace qev {

// How the user chose to add products: one through the create form, or several from a photo of a
// paper menu in the photo library.
enum class ProductAddOption { create, gallery };

// A bottom sheet with a drag handle under the heading "Add product" and two tiles, "Add new" and
// "Photo"; gives the tile's option, or none when the sheet is dismissed.
QCoro::Task<std::optional<ProductAddOption>> showProductAddOptionsSheet(QWidget *context);

} // namespace qev
