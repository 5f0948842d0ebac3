#pragma once

#include "features/sales_history/domain/models/invoice.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qev::saleshistory {

// The sales history's invoices of one store, as records. Failures are those of the invoice
// source, unchanged.
class InvoiceRepository {
public:
    virtual ~InvoiceRepository() = default;

    // In the order the back office lists them.
    virtual QCoro::Task<QList<Invoice>> searchInvoices(QString accountKey, qint64 locationId,
                                                       std::optional<QDateTime> from, std::optional<QDateTime> to,
                                                       std::optional<QString> query) = 0;
    virtual QCoro::Task<Invoice> getInvoiceById(QString accountKey, qint64 locationId, QString invoiceId) = 0;
};

} // namespace qev::saleshistory
