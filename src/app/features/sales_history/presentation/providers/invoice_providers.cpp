/*
 * Wires the invoice search and detail state into the provider container: the client registry feeds
 * the remote data source, that feeds the repository, and the repository feeds one controller per
 * parameter value. Each step watches the one before it, so a new registry rebuilds the chain below
 * it.
 */
#include "features/sales_history/presentation/providers/invoice_providers.h"

#include "core/network/network_providers.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"
#include "features/sales_history/data/repositories/invoice_repository_impl.h"

#include <QHashFunctions>

namespace qev::saleshistory {

// Covers both fields the defaulted equality compares, so the same locationId under two accounts
// makes two keys and two lookup controllers.
size_t qHash(const InvoiceLookupParams &params, size_t seed) {
    return qHashMulti(seed, params.accountKey, params.locationId);
}

size_t qHash(const InvoiceDetailParams &params, size_t seed) {
    return qHashMulti(seed, params.accountKey, params.locationId, params.invoiceId);
}

const Provider<InvoiceRemoteDataSource> invoiceRemoteDataSourceProvider{
    "salesHistoryInvoiceRemoteDataSourceProvider",
    [](Ref &ref) { return std::make_shared<InvoiceRemoteDataSource>(ref.watch(apiClientRegistryProvider)); }};

// The lambda names its return type because it builds the implementation, while the provider hands
// out the interface.
const Provider<InvoiceRepository> invoiceRepositoryProvider{
    "salesHistoryInvoiceRepositoryProvider", [](Ref &ref) -> std::shared_ptr<InvoiceRepository> {
        return std::make_shared<InvoiceRepositoryImpl>(ref.watch(invoiceRemoteDataSourceProvider));
    }};

const ProviderFamily<InvoiceLookupController, InvoiceLookupParams> invoiceLookupControllerProvider{
    "invoiceLookupControllerProvider", [](Ref &ref, const InvoiceLookupParams &params) {
        return std::make_shared<InvoiceLookupController>(ref.watch(invoiceRepositoryProvider), params.accountKey,
                                                         params.locationId);
    }};

const ProviderFamily<InvoiceDetailController, InvoiceDetailParams> invoiceDetailControllerProvider{
    "invoiceDetailControllerProvider", [](Ref &ref, const InvoiceDetailParams &params) {
        // The invoiceId is part of the key, so two invoices of one store get separate controllers
        // over the same repository.
        return std::make_shared<InvoiceDetailController>(ref.watch(invoiceRepositoryProvider), params.accountKey,
                                                         params.locationId, params.invoiceId);
    }};

} // namespace qev::saleshistory
