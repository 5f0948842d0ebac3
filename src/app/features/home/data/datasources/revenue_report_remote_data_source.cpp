/*
 * Asks the back office for a store's revenue by product over a span of days and hands back the raw
 * report rows. The request is built first and sent inside a try block that maps the client's
 * failures to app exceptions. The reply is read after that block, so whatever the reader throws
 * leaves without passing through the mapping.
 */
#include "features/home/data/datasources/revenue_report_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/date_formatter.h"

#include <QJsonArray>

namespace qev {

RevenueReportRemoteDataSource::RevenueReportRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QCoro::Task<QList<QJsonObject>> RevenueReportRemoteDataSource::getRevenueByProductDetailData(QString accountKey,
                                                                                             qint64 locationId,
                                                                                             QDateTime firstDay,
                                                                                             QDateTime lastDay) {
    static const TransportFailureMapping mapping = [] {
        TransportFailureMapping m;
        m.fallbackText = QStringLiteral("Network error");
        m.networkOrServerOnly = true;
        return m;
    }();
    // The days are widened to whole ones with both bounds included, so passing the same day twice
    // asks for that one day. The method sends a single request, so the paging asks for everything
    // as one page of up to 9999 rows.
    const QJsonObject params{
        {QStringLiteral("filter"),
         QJsonObject{{QStringLiteral("invoice_date"),
                      QJsonObject{{QStringLiteral("greaterEqual"), DateFormatter::toApiDateStartOfDay(firstDay)},
                                  {QStringLiteral("lessEqual"), DateFormatter::toApiDateEndOfDay(lastDay)}}}}},
        {QStringLiteral("sort"), QJsonObject{{QStringLiteral("quantity"), QStringLiteral("desc")}}},
        {QStringLiteral("paging"), QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 9999}}},
    };
    const QJsonObject body{{QStringLiteral("params"), params}};
    const QJsonObject query{{QStringLiteral("locationId"), locationId}};
    // Declared outside the try block because the rows are read from it afterwards, beyond the
    // reach of the mapping.
    ApiResponse response;
    try {
        auto api = m_registry->clientFor(accountKey);
        QCoro::Task<ApiResponse> asking = api->post(
            QStringLiteral("/api/report/revenue/revenue-by-product-detail-data"), body, query,
            RequestOptions::bulkRead());
        response = co_await std::move(asking);
    } catch (...) {
        rethrowAsAppException(std::current_exception(), mapping);
    }
    // A page or text where the rows should be, a refusal or `data` without a row list is a
    // failure, never "nothing sold".
    QList<QJsonObject> rows;
    // An element that is no object is left out without failing the report, so the result can be
    // shorter than the list in the reply.
    for (const QJsonValue &row : reply::rows(response.data, QStringLiteral("Revenue by product reply")))
        if (row.isObject()) rows.append(row.toObject());
    co_return rows;
}

} // namespace qev
