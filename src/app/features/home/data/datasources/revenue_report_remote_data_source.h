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
// error status a ServerException with its status and the body's "message", else "Server error";
// a 2xx reply the one reader refuses (reply_reader.h: a refusal, a body that is no object, `data`
// without a row list) as it describes it.
class RevenueReportRemoteDataSource {
public:
    explicit RevenueReportRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // POST "/api/report/revenue/revenue-by-product-detail-data?locationId=<store>": the report
    // rows (objects only), from "data" or "data"."data"; any other shape fails.
    QCoro::Task<QList<QJsonObject>> getRevenueByProductDetailData(QString accountKey, qint64 locationId,
                                                                  QDateTime firstDay, QDateTime lastDay);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
