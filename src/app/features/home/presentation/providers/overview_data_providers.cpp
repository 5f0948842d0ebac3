/*
 * Builds the invoice and revenue report sources that the dashboard load sends its requests
 * through, each on the watched client registry, so that both are made anew when the registry's
 * provider changes.
 */
#include "features/home/presentation/providers/overview_data_providers.h"

#include "core/network/network_providers.h"

namespace qev {

const Provider<InvoiceRemoteDataSource> overviewInvoiceRemoteDataSourceProvider{
    "invoiceRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<InvoiceRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

const Provider<RevenueReportRemoteDataSource> revenueReportRemoteDataSourceProvider{
    "revenueReportRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<RevenueReportRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

} // namespace qev
