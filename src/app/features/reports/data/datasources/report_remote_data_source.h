#pragma once

#include "features/reports/domain/models/report_results.h"

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

namespace qev {

class ApiClientRegistry;

// A report or lookup asked for with an id that has no endpoint. Raised before any request.
class ReportArgumentError : public std::invalid_argument {
public:
    // `name` is the argument's name and `value` its value; both may be empty.
    ReportArgumentError(QString message, QString name = {}, QString value = {});

    const QString &message() const { return m_message; }
    const QString &name() const { return m_name; }
    const QString &value() const { return m_value; }

private:
    QString m_message;
    QString m_name;
    QString m_value;
};

// The back office's report endpoints of a store, over the account's client
// (ApiClientRegistry::clientFor of the params' account key, whose failure passes unchanged).
//
// A report tries its endpoint paths one after the other: only a reply with status 404 moves on
// to the next path, and when every path answered 404 the last 404 surfaces. Any other failure
// (no reply, another status, the client registry's) ends the load at once, unchanged. A lookup
// has one path and no fallback. A 2xx reply is read through the one reader (reply_reader.h): a
// body that is no JSON object, or whose "data" holds no row list, is an unreadable reply; one
// whose "success" is false is a refusal with the back office's words; never an empty report.
class ReportRemoteDataSource {
public:
    explicit ReportRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The paths of a report id, in the order they are tried; none for an unknown id.
    static QStringList reportPaths(const QString &reportId);
    // The path of a report id's lookup; empty for an id without a lookup.
    static QString lookupPath(const QString &reportId);

    // The request body: "params" {"accountId", "locationId", "filter"}, then "accountId" and
    // "locationId" beside it. The filter's "invoice_date" holds the range of whole local days;
    // the extra entries go into the same filter after it (so an extra "invoice_date" replaces it).
    static QJsonObject requestBody(const ReportScreenParams &params, const QJsonObject &extraFilter = {});

    // Replies, read through the one reader (failing as loadReport says): rows from "data" or
    // "data"."data" (maps only); totals from the first of
    // "subTotals", "sub_totals", then the same inside "data". A report adds the reply's "count"
    // to its totals as "invoice_count" when they have none, and reads its chart lists.
    static ReportApiResult parseReportReply(const QJsonValue &reply);
    // A lookup's count is the reply's customer count for "customers", its staff count for
    // "staff", none otherwise.
    static ReportLookupResult parseLookupReply(const QString &reportId, const QJsonValue &reply);

    // Fails with ReportArgumentError for "unpaid-orders" and ids without a report.
    QCoro::Task<ReportApiResult> loadReport(ReportScreenParams params) const;
    // Fails with ReportArgumentError for ids without a lookup ("topping" among them).
    QCoro::Task<ReportLookupResult> loadLookup(ReportLookupRequest request) const;

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
