/*
 * Gives the load keys their hashes and builds the id-to-name catalog that open orders are labelled
 * from. The hash of a lookup request includes its params, which go through the params overload
 * here. The catalog is filled in two passes, areas before tables, because the second pass must
 * know which area names are already there.
 */
#include "features/reports/domain/models/report_results.h"

#include "features/floor_plan/domain/models/pos_area.h"
#include "features/floor_plan/domain/models/pos_table_with_area.h"

#include <QHashFunctions>

namespace qev {

size_t qHash(const ReportScreenParams &params, size_t seed) {
    // Takes in each field that the defaulted equality compares. A field added to the struct but
    // not here would still be correct, since equal keys would hash alike, but keys differing only
    // in it would collide.
    return qHashMulti(seed, params.reportId, params.accountKey, params.locationId, params.from, params.to);
}

QString reportLookupKindText(ReportLookupKind kind) {
    switch (kind) {
    case ReportLookupKind::product: return QStringLiteral("ReportLookupKind.product");
    case ReportLookupKind::employee: return QStringLiteral("ReportLookupKind.employee");
    case ReportLookupKind::customer: return QStringLiteral("ReportLookupKind.customer");
    case ReportLookupKind::payment: return QStringLiteral("ReportLookupKind.payment");
    case ReportLookupKind::tax: return QStringLiteral("ReportLookupKind.tax");
    }
    return {};
}

size_t qHash(const ReportLookupRequest &request, size_t seed) {
    // QJsonObject keeps its members sorted by key, so its hash does not see the order in which
    // the filter was built.
    return qHashMulti(seed, request.params, request.extraFilter);
}

UnpaidOrderCatalog UnpaidOrderCatalog::fromPosData(const QList<PosArea> &areas, const QList<PosTableWithArea> &tables) {
    UnpaidOrderCatalog catalog;
    for (const PosArea &area : areas)
        if (!area.areaId.isEmpty()) catalog.areaNames.insert(area.areaId, area.areaName);
    for (const PosTableWithArea &entry : tables) {
        const QString &tableId = entry.table.tableId;
        if (tableId.isEmpty()) continue;
        // A repeated table id keeps its last name, but a later entry without an area leaves the
        // area id of the earlier one in place.
        catalog.tableNames.insert(tableId, entry.table.tableName);
        if (entry.areaId.isEmpty()) continue;
        catalog.tableAreaIds.insert(tableId, entry.areaId);
        // Among tables naming the same unlisted area, the first one gives the name.
        if (!catalog.areaNames.contains(entry.areaId)) catalog.areaNames.insert(entry.areaId, entry.areaName);
    }
    return catalog;
}

} // namespace qev
