#pragma once

#include "core/providers/notifier.h"
#include "core/utils/latest_load.h"
#include "features/sales_history/domain/models/invoice.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace qev::saleshistory {

class InvoiceRepository;

struct InvoiceDetailState {
    std::optional<Invoice> invoice;
    bool isLoading = false;
    std::optional<QString> error;
    // The failure itself, for words in the window's language.
    std::exception_ptr errorException;
};

// One invoice of one account's store, for the invoice detail (owned by its family entry, which is
// keyed by the invoice too, so two detail views never show each other's invoice). A failed load
// keeps the invoice loaded before and says why in `error` (the failure's words for the shop, e.g.
// "Máy chủ không trả lời kịp"). When loads overlap only the newest applies.
class InvoiceDetailController : public Notifier<InvoiceDetailState> {
    Q_OBJECT
public:
    InvoiceDetailController(std::shared_ptr<InvoiceRepository> repository, QString accountKey, qint64 locationId,
                            QString invoiceId);

    QCoro::Task<void> loadInvoiceDetail();

    const QString &invoiceId() const { return m_invoiceId; }

private:
    std::shared_ptr<InvoiceRepository> m_repository;
    QString m_accountKey;
    qint64 m_locationId;
    QString m_invoiceId;
    LatestLoad m_loads;
};

} // namespace qev::saleshistory
