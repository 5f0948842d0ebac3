#pragma once

#include "features/sales_history/domain/models/invoice_repository.h"

#include <memory>

namespace qev {

class InvoiceRemoteDataSource;

namespace saleshistory {

// The repository over the back office's invoice source: each row becomes its record.
class InvoiceRepositoryImpl : public InvoiceRepository {
public:
    explicit InvoiceRepositoryImpl(std::shared_ptr<InvoiceRemoteDataSource> source);

    QCoro::Task<QList<Invoice>> searchInvoices(QString accountKey, qint64 locationId, std::optional<QDateTime> from,
                                               std::optional<QDateTime> to, std::optional<QString> query) override;
    QCoro::Task<Invoice> getInvoiceById(QString accountKey, qint64 locationId, QString invoiceId) override;

private:
    std::shared_ptr<InvoiceRemoteDataSource> m_source;
};

} // namespace saleshistory
} // namespace qev
