#pragma once

#include "core/providers/provider_container.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"
#include "features/sales_history/domain/models/invoice_repository.h"
#include "features/sales_history/presentation/controllers/invoice_detail_controller.h"
#include "features/sales_history/presentation/controllers/invoice_lookup_controller.h"

#include <QString>

namespace qev::saleshistory {

// The store whose invoices a lookup holds.
struct InvoiceLookupParams {
    QString accountKey;
    qint64 locationId = 0;

    bool operator==(const InvoiceLookupParams &) const = default;
};
size_t qHash(const InvoiceLookupParams &params, size_t seed = 0);

// One invoice of a store.
struct InvoiceDetailParams {
    QString accountKey;
    qint64 locationId = 0;
    QString invoiceId;

    bool operator==(const InvoiceDetailParams &) const = default;
};
size_t qHash(const InvoiceDetailParams &params, size_t seed = 0);

// The sales history's invoice source and repository over the account clients; rebuilt with the
// client registry (sign-in, sign-out), which drops every lookup and detail state with them.
extern const Provider<InvoiceRemoteDataSource> invoiceRemoteDataSourceProvider;
extern const Provider<InvoiceRepository> invoiceRepositoryProvider;
// Kept while the container lives (a hub's list outlives the hub), until the repository is rebuilt.
extern const ProviderFamily<InvoiceLookupController, InvoiceLookupParams> invoiceLookupControllerProvider;
extern const ProviderFamily<InvoiceDetailController, InvoiceDetailParams> invoiceDetailControllerProvider;

} // namespace qev::saleshistory
