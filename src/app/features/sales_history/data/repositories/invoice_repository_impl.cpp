#include "features/sales_history/data/repositories/invoice_repository_impl.h"

#include "core/utils/thread_pool_work.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"

namespace qev::saleshistory {

InvoiceRepositoryImpl::InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDataSource> source)
    : m_source(std::move(source)) {}

QCoro::Task<QList<Invoice>> InvoiceRepositoryImpl::searchInvoices(QString accountKey, qint64 locationId,
                                                                  std::optional<QDateTime> from,
                                                                  std::optional<QDateTime> to,
                                                                  std::optional<QString> query) {
    const auto source = m_source;
    QList<InvoiceDto> rows = co_await source->searchInvoices(std::move(accountKey), locationId, std::move(from),
                                                             std::move(to), std::move(query));
    // The records of a long range are built on the thread pool too, as the rows were read, and
    // the rows let go of there (the task is named before co_await: GCC 12 mishandles temporaries
    // inside it).
    QCoro::Task<QList<Invoice>> building = onThreadPoolOrThrow([rows = std::move(rows)]() mutable {
        const QList<InvoiceDto> read = std::exchange(rows, {});
        QList<Invoice> invoices;
        invoices.reserve(read.size());
        for (const InvoiceDto &row : read) invoices.append(row.toDomain());
        return invoices;
    });
    co_return co_await std::move(building);
}

QCoro::Task<Invoice> InvoiceRepositoryImpl::getInvoiceById(QString accountKey, qint64 locationId, QString invoiceId) {
    const auto source = m_source;
    const InvoiceDto row = co_await source->getInvoiceById(std::move(accountKey), locationId, std::move(invoiceId));
    co_return row.toDomain();
}

} // namespace qev::saleshistory
