/*
 * Loads one invoice into the state: a load takes its ticket, publishes the loading state, then
 * hands the repository's task to applyIfLatest with a handler that stores the invoice or the
 * failure.
 */
#include "features/sales_history/presentation/controllers/invoice_detail_controller.h"

#include "core/exceptions/failure_text.h"
#include "core/utils/async.h"
#include "features/sales_history/domain/models/invoice_repository.h"

namespace qev::saleshistory {

InvoiceDetailController::InvoiceDetailController(std::shared_ptr<InvoiceRepository> repository, QString accountKey,
                                                 qint64 locationId, QString invoiceId)
    : Notifier(InvoiceDetailState{}), m_repository(std::move(repository)), m_accountKey(std::move(accountKey)),
      m_locationId(locationId), m_invoiceId(std::move(invoiceId)) {}

QCoro::Task<void> InvoiceDetailController::loadInvoiceDetail() {
    const LatestLoad::Ticket ticket = m_loads.begin();
    // Starts from the current state, so an invoice already loaded stays visible during a reload
    // while the old error goes.
    InvoiceDetailState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    loading.errorException = nullptr;
    setState(std::move(loading));
    QCoro::Task<Invoice> load = m_repository->getInvoiceById(m_accountKey, m_locationId, m_invoiceId);
    return applyIfLatest<Invoice>(this, m_loads, ticket, std::move(load), [this](auto outcome) {
        // Read afresh, since the state may have changed during the wait. On failure next.invoice
        // is left untouched.
        InvoiceDetailState next = state();
        next.isLoading = false;
        if (outcome.value) {
            next.invoice = std::move(*outcome.value);
        } else {
            next.error = failureReason(outcome.error);
            next.errorException = outcome.error;
        }
        setState(std::move(next));
    });
}

} // namespace qev::saleshistory
