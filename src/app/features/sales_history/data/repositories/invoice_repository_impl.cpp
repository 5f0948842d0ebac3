#include "features/sales_history/data/repositories/invoice_repository_impl.h"

#include "features/sales_history/data/datasources/invoice_remote_data_source.h"

namespace qev::saleshistory {

InvoiceRepositoryImpl::InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDataSource> source)
    : m_source(std::move(source)) {}

QCoro::Task<QList<Invoice>> InvoiceRepositoryImpl::searchInvoices(QString accountKey, qint64 locationId,
                                                                  std::optional<QDateTime> from,
                                                                  std::optional<QDateTime> to,
                                                                  std::optional<QString> query) {
    // The source is held while it searches. The rows are read straight into their records on the
    // thread pool (the task is named before co_await: GCC 12 mishandles temporaries inside it).
    const auto source = m_source;
    QCoro::Task<QList<Invoice>> search = source->searchInvoiceRecords(std::move(accountKey), locationId,
                                                                      std::move(from), std::move(to), std::move(query));
    co_return co_await std::move(search);
}

QCoro::Task<Invoice> InvoiceRepositoryImpl::getInvoiceById(QString accountKey, qint64 locationId, QString invoiceId) {
    const auto source = m_source;
    const InvoiceDto row = co_await source->getInvoiceById(std::move(accountKey), locationId, std::move(invoiceId));
    co_return row.toDomain();
}

} // namespace qev::saleshistory
