/*
 * Holds the hub's search terms and runs the invoice search for them. The update methods only
 * record a term; searchInvoices reads all terms from the state, so they must be set before it is
 * called. What is found is sorted and summed on the thread pool, and one handler then publishes
 * the invoices, the shown list and the figures together, or the failure.
 */
#include "features/sales_history/presentation/controllers/invoice_lookup_controller.h"

#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/utils/async.h"
#include "core/utils/thread_pool_work.h"
#include "features/sales_history/domain/models/invoice_repository.h"

namespace qev::saleshistory {

InvoiceLookupController::InvoiceLookupController(std::shared_ptr<InvoiceRepository> repository, QString accountKey,
                                                 qint64 locationId)
    : Notifier(InvoiceLookupState{}), m_repository(std::move(repository)), m_accountKey(std::move(accountKey)),
      m_locationId(locationId) {}

void InvoiceLookupController::updateSearchQuery(const QString &query) {
    InvoiceLookupState next = state();
    next.searchQuery = query;
    setState(std::move(next));
}

void InvoiceLookupController::updateFromDate(const QDateTime &date) {
    InvoiceLookupState next = state();
    next.fromDate = date;
    setState(std::move(next));
}

void InvoiceLookupController::updateToDate(const QDateTime &date) {
    InvoiceLookupState next = state();
    next.toDate = date;
    setState(std::move(next));
}

QCoro::Task<void> InvoiceLookupController::searchRange(QDateTime from, QDateTime to) {
    // Compared before the dates are overwritten below. A refresh of the same range keeps the old
    // rows in view while it loads; for another range they are cleared, so that rows of one period
    // never stand under the dates of the next.
    const bool sameRange = state().fromDate == from && state().toDate == to;
    InvoiceLookupState next = state();
    if (!sameRange) {
        next.invoices.clear();
        next.shown.clear();
        next.figures = InvoiceReportFigures{};
    }
    next.fromDate = from;
    next.toDate = to;
    setState(std::move(next));
    return searchInvoices();
}

namespace {

// The invoices of a search with what the hub shows of them.
struct FoundInvoices {
    QList<Invoice> invoices;
    QList<Invoice> shown;
    InvoiceReportFigures figures;
};

// Searches, then sorts and sums what was found on the thread pool: a busy month is tens of
// thousands of invoices, too many to order on the UI thread.
QCoro::Task<FoundInvoices> findInvoices(QCoro::Task<QList<Invoice>> search) {
    // A failed search throws here, so no sorting starts and the failure passes on to the handler
    // in searchInvoices.
    QList<Invoice> invoices = co_await std::move(search);
    // Named before co_await: GCC 12 mishandles temporaries inside it.
    QCoro::Task<FoundInvoices> sorting = onThreadPoolOrThrow([invoices = std::move(invoices)] {
        FoundInvoices found{invoices, shownInvoices(invoices), {}};
        // Taken from the shown list and not from all invoices, so cancelled ones stay out of the
        // totals; the list must therefore be built first.
        found.figures = invoiceReportFigures(found.shown);
        return found;
    });
    co_return co_await std::move(sorting);
}

} // namespace

QCoro::Task<void> InvoiceLookupController::searchInvoices() {
    const LatestLoad::Ticket ticket = m_loads.begin();
    InvoiceLookupState loading = state();
    loading.isLoading = true;
    loading.error.reset();
    loading.errorException = nullptr;
    setState(std::move(loading));

    // An empty search box means no filter, so the source gets none instead of an empty text.
    const std::optional<QString> query = state().searchQuery.isEmpty() ? std::nullopt
                                                                       : std::optional<QString>(state().searchQuery);
    QCoro::Task<QList<Invoice>> search = m_repository->searchInvoices(m_accountKey, m_locationId, state().fromDate,
                                                                      state().toDate, query);
    QCoro::Task<FoundInvoices> finding = findInvoices(std::move(search));
    return applyIfLatest<FoundInvoices>(this, m_loads, ticket, std::move(finding), [this](auto outcome) {
        // On failure only the loading flag and the error fields change, so the rows already in the
        // state stay.
        InvoiceLookupState next = state();
        next.isLoading = false;
        if (outcome.value) {
            next.invoices = std::move(outcome.value->invoices);
            next.shown = std::move(outcome.value->shown);
            next.figures = outcome.value->figures;
            next.error.reset();
            next.errorException = nullptr;
            setState(std::move(next));
            return;
        }
        // An exception_ptr can't be inspected directly, so it is rethrown to find its type. An
        // expired sign-in gets its own words asking to sign in again; other failures take theirs
        // from failureReason.
        try {
            std::rethrow_exception(outcome.error);
        } catch (const UnauthorizedException &) {
            next.errorException = outcome.error;
            next.error = QStringLiteral("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại.");
        } catch (...) {
            next.errorException = outcome.error;
            next.error = failureReason(outcome.error);
        }
        setState(std::move(next));
    });
}

} // namespace qev::saleshistory
