#pragma once

#include "features/sales_history/data/dtos/invoice_dto.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class ApiClientRegistry;

// The back office's invoices of one store: the search over a range of days with an optional
// text, and one invoice by id. Cancelled invoices are never listed.
//
// Failures are AppException kinds: a failure of the REST client by the standard mapping (404
// "Invoice not found", also for the search; 401 UnauthorizedException; other statuses a
// ServerException with the body's "message", else "error", else "data", else a text body that is
// no web page, else "Server error"; the body itself goes only to the API log). A 2xx reply is read
// through the one reader (reply_reader.h): a body that is no JSON object, or whose `data` is not
// what the call expects, is an unreadable reply; a body saying `success` false is a refusal with
// the back office's words, whatever rows it carries, on the decoded and the large-reply path
// alike. A row that does not read is a ServerException "Failed to search invoices: ..." /
// "Failed to get invoice: ..." described as an unreadable invoice; anything else (an account
// without session) the same text, described as a failure of this app's own. The messages are a
// developer's detail (failure_text.h). An id that cannot be one path segment fails with
// ValidationException "Invalid id" before any request.
class InvoiceRemoteDataSource {
public:
    explicit InvoiceRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // POST "/api/invoice/search?locationId=<store>": the days from `from` (00:00:00) to `to`
    // (23:59:59), either end open when none; the text is sent as given when not empty. A large
    // reply's rows are read from its text (readInvoiceDtoList) where that reader takes them.
    QCoro::Task<QList<InvoiceDto>> searchInvoices(QString accountKey, qint64 locationId, std::optional<QDateTime> from,
                                                  std::optional<QDateTime> to, std::optional<QString> query);
    // The same search, each row read straight into its record (readInvoiceRecord) on the thread
    // pool: no list of rows in between. A large reply's rows are read from its text
    // (readInvoiceRecordList) where that reader takes them.
    QCoro::Task<QList<saleshistory::Invoice>> searchInvoiceRecords(QString accountKey, qint64 locationId,
                                                                   std::optional<QDateTime> from,
                                                                   std::optional<QDateTime> to,
                                                                   std::optional<QString> query);
    // GET "/api/invoice/<id>?locationId=<store>": the invoice under `data`; `data` null or absent
    // is a ServerException "Invoice not found" described as not found.
    QCoro::Task<InvoiceDto> getInvoiceById(QString accountKey, qint64 locationId, QString invoiceId);

    // The search request's body.
    static QJsonObject searchBody(const std::optional<QDateTime> &from, const std::optional<QDateTime> &to,
                                  const std::optional<QString> &query);
    // The rows of a search reply: "data" as a list, or the list under "data"."data" (elements that
    // are no object are left out). Any other reply fails (reply::rows).
    static QList<InvoiceDto> readSearchReply(const QJsonValue &body);
    // The records of the same rows.
    static QList<saleshistory::Invoice> readSearchRecords(const QJsonValue &body);

private:
    template<typename Row>
    QCoro::Task<QList<Row>> search(QString accountKey, qint64 locationId, std::optional<QDateTime> from,
                                   std::optional<QDateTime> to, std::optional<QString> query,
                                   QList<Row> (*read)(const QJsonValue &),
                                   std::optional<QList<Row>> (*readText)(QByteArrayView));

    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
