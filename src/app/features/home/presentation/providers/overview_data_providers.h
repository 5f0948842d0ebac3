#pragma once

#include "core/providers/provider_container.h"
#include "features/home/data/datasources/revenue_report_remote_data_source.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"

namespace qev {

// The dashboard's own sources over the account clients, rebuilt with the client registry. The
// open orders come from the sale module's orderRemoteDataSourceProvider.
extern const Provider<InvoiceRemoteDataSource> overviewInvoiceRemoteDataSourceProvider;
extern const Provider<RevenueReportRemoteDataSource> revenueReportRemoteDataSourceProvider;

} // namespace qev
