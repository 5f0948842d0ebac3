#pragma once

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace qev {

class ApiClientRegistry;

// The back office's revenue by product of a store over whole days, best sellers first. Failures:
// without an answer a NetworkException (the client's message, else "Network error"); with an
// answer a ServerException with its status and the body's "message", else "Server error".
class RevenueReportRemoteDataSource {
public:
    explicit RevenueReportRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // POST "/api/report/revenue/revenue-by-product-detail-data?locationId=<store>": the report
    // rows, from "data" or "data"."data"; none for any other shape.
    QCoro::Task<QList<QJsonObject>> getRevenueByProductDetailData(QString accountKey, qint64 locationId,
                                                                  QDateTime firstDay, QDateTime lastDay);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
