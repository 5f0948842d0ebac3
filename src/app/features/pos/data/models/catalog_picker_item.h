#pragma once

#include <QString>

#include <optional>

namespace qev {

// One row of the unit, product-category and tax-category pickers.
struct CatalogPickerItem {
    QString id;
    QString name;
    std::optional<QString> isDefault; // as the back office sent it; "1" marks the default row
};

} // namespace qev
