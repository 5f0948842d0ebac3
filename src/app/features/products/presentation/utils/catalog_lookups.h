#pragma once

#include "features/pos/data/models/catalog_picker_item.h"

#include <QList>
#include <QString>

#include <optional>

namespace qev {

namespace productcreate {
// The default item of a lookup: the first whose default flag is "1", else the first; none for an
// empty list.
std::optional<CatalogPickerItem> pickDefault(const QList<CatalogPickerItem> &items);
// An id text read as an integer; none when it is missing, empty or no integer.
std::optional<qint64> parseIntId(const std::optional<QString> &id);
} // namespace productcreate

} // namespace qev
