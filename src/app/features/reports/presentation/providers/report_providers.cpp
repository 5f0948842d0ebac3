/*
 * Defines the auto-disposed providers that fetch reports and invoice lookups through a remote
 * source built on the watched client registry, and the one that joins the areas and tables of the
 * floor plan into a catalogue for unpaid orders.
 */
#include "features/reports/presentation/providers/report_providers.h"

#include "core/network/network_providers.h"
#include "features/floor_plan/presentation/providers/floor_plan_providers.h"
#include "features/reports/data/datasources/report_remote_data_source.h"

namespace qev {

const FutureProviderFamily<ReportApiResult, ReportScreenParams> reportInvoicesProvider{
    "reportInvoicesProvider",
    [](Ref &ref, ReportScreenParams params) -> QCoro::Task<ReportApiResult> {
        const ReportRemoteDataSource source(ref.watch(apiClientRegistryProvider));
        // Awaiting here keeps the local source alive in this coroutine's frame until the load has
        // finished.
        co_return co_await source.loadReport(std::move(params));
    },
    AutoDispose};

const FutureProviderFamily<ReportLookupResult, ReportLookupRequest> reportLookupProvider{
    "reportLookupProvider",
    [](Ref &ref, ReportLookupRequest request) -> QCoro::Task<ReportLookupResult> {
        const ReportRemoteDataSource source(ref.watch(apiClientRegistryProvider));
        co_return co_await source.loadLookup(std::move(request));
    },
    AutoDispose};

const FutureProvider<UnpaidOrderCatalog> unpaidOrderCatalogProvider{
    "unpaidOrderCatalogProvider",
    [](Ref &ref) -> QCoro::Task<UnpaidOrderCatalog> {
        const QList<PosArea> areas = co_await ref.watchFuture(posAreasProvider);
        // Asked for only after the areas have arrived, since the catalogue needs both lists.
        const QList<PosTableWithArea> tables = co_await ref.watchFuture(posAllTablesFlatProvider);
        co_return UnpaidOrderCatalog::fromPosData(areas, tables);
    },
    AutoDispose};

} // namespace qev
