#pragma once

#include "core/providers/notifier.h"
#include "core/utils/latest_load.h"
#include "features/sales_history/domain/models/invoice.h"
#include "features/sales_history/domain/services/invoice_report_figures.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

namespace qev {

namespace saleshistory {

class InvoiceRepository;

// What the invoice hub shows: the invoices of the last search, whether a search runs, and the
// failure of the last search next to the invoices found before it. `shown` (shownInvoices) and
// `figures` (invoiceReportFigures of `shown`) always go with `invoices`.
struct InvoiceLookupState {
    QList<Invoice> invoices;
    QList<Invoice> shown;
    InvoiceReportFigures figures;
    bool isLoading = false;
    std::optional<QString> error;
    std::exception_ptr errorException; // the failure
    QString searchQuery;
    std::optional<QDateTime> fromDate;
    std::optional<QDateTime> toDate;
};

// The invoice search of one account's store, shared by every hub page of that store (it lives in
// the provider container, owned by its family entry). The setters only change the state; a search
// runs on searchInvoices. When searches overlap, only the newest one's outcome is applied and the
// state stays loading until it ends. The found invoices are sorted and summed on the thread pool
// before they are applied.
class InvoiceLookupController : public Notifier<InvoiceLookupState> {
    Q_OBJECT
public:
    InvoiceLookupController(std::shared_ptr<InvoiceRepository> repository, QString accountKey, qint64 locationId);

    void updateSearchQuery(const QString &query);
    void updateFromDate(const QDateTime &date);
    void updateToDate(const QDateTime &date);
    // Clears the invoices of another range (they must not show under the new one) and searches.
    QCoro::Task<void> searchRange(QDateTime from, QDateTime to);

    // Searches with the state's text (none when empty) and dates. Never fails: a failure ends in
    // `error` ("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại." for an expired session, else
    // the failure's message), the invoices found before kept.
    QCoro::Task<void> searchInvoices();

    const QString &accountKey() const { return m_accountKey; }
    qint64 locationId() const { return m_locationId; }

private:
    std::shared_ptr<InvoiceRepository> m_repository;
    QString m_accountKey;
    qint64 m_locationId;
    LatestLoad m_loads;
};

} // namespace saleshistory
} // namespace qev
