#pragma once

#include "core/providers/provider_container.h"
#include "features/reports/domain/models/report_results.h"

namespace qev {

// A report of a store over a range, loaded while a page watches it (auto-disposed); invalidating
// the member loads it again. Rebuilt with the client registry. Fails as
// ReportRemoteDataSource::loadReport does.
extern const FutureProviderFamily<ReportApiResult, ReportScreenParams> reportInvoicesProvider;
// A report's invoice lookup with its extra filter, loaded while a lookup tab watches it.
extern const FutureProviderFamily<ReportLookupResult, ReportLookupRequest> reportLookupProvider;
// The store's area and table names, from the sale module's kept-alive areas and tables; rebuilt
// when either of them is, and fails when either fails.
extern const FutureProvider<UnpaidOrderCatalog> unpaidOrderCatalogProvider;

} // namespace qev
