/*
 * Supplies the store's areas, the tables of one area and a flat list of all tables with their
 * areas. The first two load records from an endpoint each, and the flat list is put together from
 * their results. It watches the areas, so it is built again when they change, but it only reads
 * the table lists.
 */
#include "features/floor_plan/presentation/providers/floor_plan_providers.h"

#include "core/network/api_path.h"
#include "features/floor_plan/presentation/providers/store_record_loading.h"

#include <algorithm>

namespace qev {

using namespace storerecords;

namespace {

QCoro::Task<QList<PosTableWithArea>> loadAllTablesFlat(Ref &ref) {
    const QList<PosArea> areas = co_await ref.watchFuture(posAreasProvider);
    QList<PosTableWithArea> flat;
    for (const PosArea &area : areas) {
        QList<PosTable> tables;
        try {
            tables = co_await ref.container().future(posTablesProvider(area.areaId));
        } catch (...) {
            // The table lists are not watched: built again with them at the next sync().
            retryLater(ref.read(posStoreScopeProvider), ref);
            // Thrown on, so that one failed area fails the whole list instead of silently leaving
            // its tables out.
            throw;
        }
        for (const PosTable &table : tables) {
            flat.append(PosTableWithArea{table, area.areaId, area.areaName, area.position, table.position});
        }
    }
    // Area position decides first, then table position: (1, 2), (0, 5), (1, 1) become (0, 5), (1,
    // 1), (1, 2). The stable sort keeps tables with equal positions in the order they were
    // appended.
    std::stable_sort(flat.begin(), flat.end(), [](const PosTableWithArea &a, const PosTableWithArea &b) {
        if (a.areaPosition != b.areaPosition) return a.areaPosition < b.areaPosition;
        return a.tablePosition < b.tablePosition;
    });
    co_return flat;
}

} // namespace

const FutureProvider<QList<PosArea>> posAreasProvider{
    "posAreasProvider", [](Ref &ref) {
        const QJsonObject params{
            {QStringLiteral("filter"), shownFilter()},
            {QStringLiteral("sort"), QJsonObject{{QStringLiteral("position"), QStringLiteral("asc")}}}};
        return loadRecords<PosArea>(ref, Method::Post, QStringLiteral("/api/area/search"), params, &PosArea::fromJson,
                                    true);
    }};

const FutureProviderFamily<QList<PosTable>, QString> posTablesProvider{
    "posTablesProvider", [](Ref &ref, QString areaId) {
        // The area id is the family's argument, so each area has its own request and its own
        // result.
        return loadRecords<PosTable>(ref, Method::Get,
                                     QStringLiteral("/api/area/") + recordIdSegment(areaId) + QStringLiteral("/tables"),
                                     {}, &PosTable::fromJson, true);
    }};

const FutureProvider<QList<PosTableWithArea>> posAllTablesFlatProvider{"posAllTablesFlatProvider",
                                                                       [](Ref &ref) { return loadAllTablesFlat(ref); }};

} // namespace qev
