/*
 * Turns a catalog lookup's reply into picker items in two steps: flattenCatalogSearchList finds
 * the row list, and catalogRows reads each row using the key names its caller passes. Data of an
 * unexpected shape yields an empty list, not an error.
 */
#include "features/pos/data/datasources/catalog_search_rows.h"

#include "core/utils/pos_row_fields.h"

#include <QJsonArray>
#include <QJsonObject>

namespace qev {

namespace catalogrows {

QList<QJsonValue> flattenCatalogSearchList(const QJsonValue &data) {
    QJsonArray list;
    if (data.isArray()) {
        list = data.toArray();
    } else if (data.isObject() && data.toObject().value(QLatin1String("data")).isArray()) {
        list = data.toObject().value(QLatin1String("data")).toArray();
    }
    return QList<QJsonValue>(list.begin(), list.end());
}

QList<CatalogPickerItem> catalogRows(const QJsonValue &data, const QString &idKey, const QString &nameKey) {
    QList<CatalogPickerItem> items;
    for (const QJsonValue &entry : flattenCatalogSearchList(data)) {
        if (!entry.isObject()) continue;
        const QJsonObject row = entry.toObject();
        const QJsonValue id = row.value(idKey);
        // Tested before conversion to text, so a row without an id never becomes an item.
        if (!posrow::isPresent(id)) continue;
        CatalogPickerItem item;
        item.id = posrow::text(id);
        item.name = posrow::text(row.value(nameKey));
        const QJsonValue mark = row.value(QLatin1String("is_default"));
        // Without a mark the item keeps the default value of its isDefault.
        if (posrow::isPresent(mark)) item.isDefault = posrow::text(mark);
        items.append(item);
    }
    return items;
}

} // namespace catalogrows

} // namespace qev
