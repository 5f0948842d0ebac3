#include "features/sales_history/data/datasources/invoice_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_failure.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/date_formatter.h"
#include "core/utils/thread_pool_work.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qev {

namespace {

const TransportFailureMapping &failureMapping() {
    static const TransportFailureMapping mapping = [] {
        TransportFailureMapping m;
        m.notFoundText = QStringLiteral("Invoice not found");
        m.fallbackText = QStringLiteral("Unknown error");
        m.messageFromErrorAndData = true;
        m.textBodyAsMessage = true;
        return m;
    }();
    return mapping;
}

QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

// A proxy's error page is no message for a cashier.
bool isMarkupReply(const ApiFailure &failure) {
    if (!failure.response() || !failure.response()->data.isString()) return false;
    return failure.response()->data.toString().trimmed().startsWith(QLatin1Char('<'));
}

[[noreturn]] void rethrowInvoiceFailure(std::exception_ptr error, const QString &prefix) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        if (isMarkupReply(failure) && failure.response()->statusCode != 401 && failure.response()->statusCode != 404)
            throwDescribed(ServerException(QStringLiteral("Server error"), failure.response()->statusCode),
                           FailureKind::serverError);
        rethrowRemoteFailure(std::current_exception(), failureMapping(), prefix, FailureKind::unreadableInvoice);
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), failureMapping(), prefix, FailureKind::unreadableInvoice);
    }
}

InvoiceDto readRow(const QJsonObject &row) { return InvoiceDto::fromJson(normalizeInvoiceResponse(row)); }

} // namespace

InvoiceRemoteDataSource::InvoiceRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QJsonObject InvoiceRemoteDataSource::searchBody(const std::optional<QDateTime> &from,
                                                const std::optional<QDateTime> &to,
                                                const std::optional<QString> &query) {
    QJsonObject filter;
    if (from || to) {
        QJsonObject range;
        if (from) range.insert(QStringLiteral("greaterEqual"), DateFormatter::toApiDateStartOfDay(*from));
        if (to) range.insert(QStringLiteral("lessEqual"), DateFormatter::toApiDateEndOfDay(*to));
        filter.insert(QStringLiteral("invoice_date"), range);
    }
    // Cancelled invoices are never listed.
    filter.insert(QStringLiteral("disp_status"), QJsonObject{{QStringLiteral("notEqual"), QStringLiteral("3")}});
    QJsonObject params;
    if (query && !query->isEmpty()) params.insert(QStringLiteral("searchText"), *query);
    params.insert(QStringLiteral("filter"), filter);
    // One page holds the whole range.
    params.insert(QStringLiteral("paging"),
                  QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 999999}});
    return QJsonObject{{QStringLiteral("params"), params}};
}

namespace {

const QString kSearchReply = QStringLiteral("Invoice search reply");

// The rows of a search reply, each object read by `read`: the reply read as rows (a refusal, a
// body that is no object or a `data` without a row list fails, whatever it carries).
template<typename Row, typename Read>
QList<Row> readReplyRows(const QJsonValue &body, Read read) {
    const QJsonArray list = reply::rows(body, kSearchReply);
    QList<Row> rows;
    rows.reserve(list.size());
    for (const QJsonValue &element : list)
        if (element.isObject()) rows.append(read(element.toObject()));
    return rows;
}

// The reply with its row list, which the client left undecoded at `rows`, decoded into its place.
QJsonValue withRowList(const QJsonObject &rest, const QByteArray &text, std::pair<qsizetype, qsizetype> rows) {
    const QByteArrayView span = QByteArrayView(text).sliced(rows.first, rows.second - rows.first);
    QJsonParseError error{};
    const QJsonDocument list = QJsonDocument::fromJson(QByteArray::fromRawData(span.data(), span.size()), &error);
    // A body that is no JSON is no reply.
    if (error.error != QJsonParseError::NoError || !list.isArray())
        throwUnreadableReply(kSearchReply + QStringLiteral(" (its row list is no JSON list)"));
    QJsonObject body = rest;
    const QString data = QStringLiteral("data");
    if (body.value(data).isArray()) {
        body.insert(data, list.array());
    } else {
        QJsonObject inner = body.value(data).toObject();
        inner.insert(data, list.array());
        body.insert(data, inner);
    }
    return body;
}

} // namespace

QList<InvoiceDto> InvoiceRemoteDataSource::readSearchReply(const QJsonValue &body) {
    return readReplyRows<InvoiceDto>(body, readRow);
}

QList<saleshistory::Invoice> InvoiceRemoteDataSource::readSearchRecords(const QJsonValue &body) {
    return readReplyRows<saleshistory::Invoice>(body, readInvoiceRecord);
}

template<typename Row>
QCoro::Task<QList<Row>> InvoiceRemoteDataSource::search(QString accountKey, qint64 locationId,
                                                        std::optional<QDateTime> from, std::optional<QDateTime> to,
                                                        std::optional<QString> query,
                                                        QList<Row> (*read)(const QJsonValue &),
                                                        std::optional<QList<Row>> (*readText)(QByteArrayView)) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const QJsonObject body = searchBody(from, to, query);
        // Tasks and options are named before co_await: GCC 12 mishandles temporaries inside it.
        const RequestOptions options = RequestOptions::bulkRows();
        QCoro::Task<ApiResponse> asking = api->post(QStringLiteral("/api/invoice/search"), body,
                                                    locationQuery(locationId), options);
        ApiResponse response = co_await std::move(asking);
        // A busy shop's month is tens of thousands of rows: they are read on the thread pool, so
        // the UI thread goes on meanwhile, and the reply's tree is let go of there too. A large
        // reply's rows come as text, read straight into records where the direct reader takes
        // them; else they are decoded and read as any reply. A reply that cannot be read fails as
        // before.
        QCoro::Task<QList<Row>> reading = onThreadPoolOrThrow(
            [read, readText, rows = response.undecodedRows, text = std::exchange(response.rawBody, QByteArray()),
             data = std::exchange(response.data, QJsonValue())]() mutable {
                QJsonValue body = std::exchange(data, QJsonValue());
                if (rows) {
                    // The rest of a large reply is decoded, an empty list in the rows' place: the
                    // reader refuses a refusal or a reply of another shape there, before any row
                    // is read from the text.
                    const QJsonObject rest = reply::accepted(body, reply::Data::rows, kSearchReply);
                    const QByteArray whole = std::exchange(text, QByteArray());
                    if (std::optional<QList<Row>> records = readText(
                            QByteArrayView(whole).sliced(rows->first, rows->second - rows->first)))
                        return std::move(*records);
                    body = withRowList(rest, whole, *rows);
                }
                return read(body);
            });
        co_return co_await std::move(reading);
    } catch (...) {
        rethrowInvoiceFailure(std::current_exception(), QStringLiteral("Failed to search invoices: "));
    }
}

QCoro::Task<QList<InvoiceDto>> InvoiceRemoteDataSource::searchInvoices(QString accountKey, qint64 locationId,
                                                                       std::optional<QDateTime> from,
                                                                       std::optional<QDateTime> to,
                                                                       std::optional<QString> query) {
    return search<InvoiceDto>(std::move(accountKey), locationId, std::move(from), std::move(to), std::move(query),
                              &readSearchReply, &readInvoiceDtoList);
}

QCoro::Task<QList<saleshistory::Invoice>> InvoiceRemoteDataSource::searchInvoiceRecords(QString accountKey,
                                                                                        qint64 locationId,
                                                                                        std::optional<QDateTime> from,
                                                                                        std::optional<QDateTime> to,
                                                                                        std::optional<QString> query) {
    return search<saleshistory::Invoice>(std::move(accountKey), locationId, std::move(from), std::move(to),
                                         std::move(query), &readSearchRecords, &readInvoiceRecordList);
}

QCoro::Task<InvoiceDto> InvoiceRemoteDataSource::getInvoiceById(QString accountKey, qint64 locationId,
                                                                QString invoiceId) {
    try {
        const QString segment = recordIdSegment(invoiceId);
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(QStringLiteral("/api/invoice/") + segment,
                                                       locationQuery(locationId));
        // No invoice under `data` is an answer that there is none; anything but an object there is
        // no invoice either, but a reply that cannot be read.
        const QJsonValue data = reply::accepted(response, reply::Data::objectOrNull, QStringLiteral("Invoice reply"))
                                    .value(QStringLiteral("data"));
        if (!data.isObject())
            throwDescribed(ServerException(QStringLiteral("Invoice not found")), FailureKind::notFound);
        co_return readRow(data.toObject());
    } catch (...) {
        rethrowInvoiceFailure(std::current_exception(), QStringLiteral("Failed to get invoice: "));
    }
}

} // namespace qev
