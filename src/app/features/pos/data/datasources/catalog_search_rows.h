#pragma once

#include "features/pos/data/models/catalog_picker_item.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace qev {

// Reading the catalog lookups' rows (units, product categories, tax categories).
namespace catalogrows {

// The raw row list: `data` itself when it is a list, the list under its own "data" when it is an
// object holding one, else nothing.
QList<QJsonValue> flattenCatalogSearchList(const QJsonValue &data);

// Picker items from the rows, in order. Rows that are not objects, or lack an id, are left out.
QList<CatalogPickerItem> catalogRows(const QJsonValue &data, const QString &idKey, const QString &nameKey);

} // namespace catalogrows

} // namespace qev
