/*
 * Turns report and lookup ids into POST requests to the back office, and the replies into rows,
 * totals, chart lists and counts. loadReport() and loadLookup() resolve the id to its paths first,
 * so an id without one fails before a client is asked for. They then build the body with
 * requestBody() and hand the reply to the matching parse method. Both parse methods start from
 * readReply(), which settles where rows and totals are taken from. The registry is the only state
 * loads share.
 */
#include "features/reports/data/datasources/report_remote_data_source.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_failure.h"
#include "core/network/havero_api.h"
#include "core/network/reply_reader.h"
#include "core/utils/lenient_json.h"
#include "features/reports/domain/services/report_chart_helpers.h"

#include <QHash>

namespace qev {

namespace {

const QString kReportPrefix = QStringLiteral("/api/report/revenue/");
const QString kUnpaidOrders = QStringLiteral("unpaid-orders");

QString quoted(const QString &value) { return QLatin1Char('"') + value + QLatin1Char('"'); }

// The date of a request bound: the date's own fields, the year as a plain number.
QString ymd(const QDate &date) {
    // Only month and day are padded, to two digits: 5 March 2024 gives 2024-03-05.
    return QStringLiteral("%1-%2-%3")
        .arg(date.year())
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

// The first of the keys whose value is present and not null.
QJsonValue firstPresent(std::initializer_list<std::pair<const QJsonObject *, const char *>> candidates) {
    // Order decides. A null counts as absent and the search goes on, but a value of an unexpected
    // type ends it: with "subTotals" null and "sub_totals" an object, the second is taken.
    for (const auto &[object, key] : candidates) {
        const QJsonValue value = object->value(QLatin1String(key));
        if (!value.isNull() && !value.isUndefined()) return value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

struct ReplyParts {
    QJsonObject body;
    QJsonObject inner;
    QList<QJsonObject> rows;
    QJsonObject subTotals;
};

// A report's or lookup's reply, through the one reader: a refusal, a body that is no object or a
// `data` without a row list fails (never an empty report), whatever it carries.
ReplyParts readReply(const QJsonValue &body) {
    ReplyParts parts;
    parts.body = reply::accepted(body, reply::Data::rows, QStringLiteral("Report reply"));
    // toObject() gives an empty object when `data` is the row list itself, so the nested
    // candidates below then find nothing.
    parts.inner = parts.body.value(QStringLiteral("data")).toObject();
    parts.rows = reportListOfMaps(reply::rowsOf(parts.body));
    parts.subTotals = firstPresent({{&parts.body, "subTotals"},
                                    {&parts.body, "sub_totals"},
                                    {&parts.inner, "subTotals"},
                                    {&parts.inner, "sub_totals"}})
                          .toObject();
    return parts;
}

// A count as a real number: a number, or text that reads as one; nothing otherwise.
std::optional<double> readCount(const QJsonValue &value) {
    // A missing key arrives as undefined and passes both tests, so an absent count stays distinct
    // from a count of 0.
    if (value.isDouble()) return value.toDouble();
    if (value.isString()) return json::readDecimal(value.toString());
    return std::nullopt;
}

bool answeredNotFound(const ApiFailure &failure) {
    // A failure without a response has no status to read, so it must be ruled out first.
    return failure.response().has_value() && failure.response()->statusCode == 404;
}

} // namespace

// The base is initialised before the members, so it reads `message` and `value` before they are
// moved from. what() then carries the value in quotes, as in Unsupported report id: "abc", while
// message() keeps the text alone.
ReportArgumentError::ReportArgumentError(QString message, QString name, QString value)
    : std::invalid_argument((value.isEmpty() ? message : message + QStringLiteral(": ") + quoted(value)).toStdString()),
      m_message(std::move(message)), m_name(std::move(name)), m_value(std::move(value)) {}

ReportRemoteDataSource::ReportRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

QStringList ReportRemoteDataSource::reportPaths(const QString &reportId) {
    static const QHash<QString, QStringList> paths{
        {QStringLiteral("products"),
         {kReportPrefix + QStringLiteral("report2-product"), kReportPrefix + QStringLiteral("report2-product-data")}},
        {QStringLiteral("topping"), {kReportPrefix + QStringLiteral("report2-topping")}},
        {QStringLiteral("staff"), {kReportPrefix + QStringLiteral("report2-employee")}},
        {QStringLiteral("customers"), {kReportPrefix + QStringLiteral("report2-customer")}},
        {QStringLiteral("tax"), {kReportPrefix + QStringLiteral("report2-tax")}},
        {QStringLiteral("payment-methods"), {kReportPrefix + QStringLiteral("report2-payment")}},
    };
    // An unknown id gives an empty list, which loadReport() must reject before its loop.
    return paths.value(reportId);
}

QString ReportRemoteDataSource::lookupPath(const QString &reportId) {
    static const QHash<QString, QString> paths{
        {QStringLiteral("products"), kReportPrefix + QStringLiteral("report2-product-lookup")},
        {QStringLiteral("staff"), kReportPrefix + QStringLiteral("report2-employee-lookup")},
        {QStringLiteral("customers"), kReportPrefix + QStringLiteral("report2-customer-lookup")},
        {QStringLiteral("tax"), kReportPrefix + QStringLiteral("report2-tax-lookup")},
        {QStringLiteral("payment-methods"), kReportPrefix + QStringLiteral("report2-payment-lookup")},
    };
    return paths.value(reportId);
}

QJsonObject ReportRemoteDataSource::requestBody(const ReportScreenParams &params, const QJsonObject &extraFilter) {
    // Both bounds are inclusive, so equal `from` and `to` still cover that one day, 00:00:00
    // through 23:59:59.
    QJsonObject filter{
        {QStringLiteral("invoice_date"),
         QJsonObject{{QStringLiteral("greaterEqual"), QString(ymd(params.from) + QStringLiteral(" 00:00:00"))},
                     {QStringLiteral("lessEqual"), QString(ymd(params.to) + QStringLiteral(" 23:59:59"))}}}};
    for (auto it = extraFilter.begin(); it != extraFilter.end(); ++it) filter.insert(it.key(), it.value());
    return QJsonObject{
        {QStringLiteral("params"), QJsonObject{{QStringLiteral("accountId"), params.accountKey},
                                               {QStringLiteral("locationId"), params.locationId},
                                               {QStringLiteral("filter"), filter}}},
        {QStringLiteral("accountId"), params.accountKey},
        {QStringLiteral("locationId"), params.locationId},
    };
}

ReportApiResult ReportRemoteDataSource::parseReportReply(const QJsonValue &reply) {
    ReplyParts parts = readReply(reply);
    const QJsonValue count = firstPresent({{&parts.body, "count"}, {&parts.inner, "count"}});
    // contains() looks at the key alone, so an invoice_count already in the totals wins even when
    // it is null. A reply with count 12 and no such key ends up with invoice_count 12.
    if (!count.isUndefined() && !parts.subTotals.contains(QStringLiteral("invoice_count")))
        parts.subTotals.insert(QStringLiteral("invoice_count"), count);
    // The chart lists are read from the whole body, which stays intact while rows and totals are
    // moved out of `parts`.
    const QJsonValue body(parts.body);
    return ReportApiResult{
        std::move(parts.rows),
        std::move(parts.subTotals),
        extractReportChartList(body, QStringLiteral("chart_by_day"), QStringLiteral("chartByDay")),
        extractReportChartList(body, QStringLiteral("chart_by_hour"), QStringLiteral("chartByHour")),
    };
}

ReportLookupResult ReportRemoteDataSource::parseLookupReply(const QString &reportId, const QJsonValue &reply) {
    ReplyParts parts = readReply(reply);
    std::optional<double> count;
    if (reportId == QLatin1String("customers")) {
        count = readCount(firstPresent({{&parts.body, "customer_count"},
                                        {&parts.body, "customerCount"},
                                        {&parts.inner, "customer_count"},
                                        {&parts.inner, "customerCount"}}));
    } else if (reportId == QLatin1String("staff")) {
        count = readCount(firstPresent({{&parts.body, "employee_count"},
                                        {&parts.body, "employeeCount"},
                                        {&parts.inner, "employee_count"},
                                        {&parts.inner, "employeeCount"}}));
    }
    return ReportLookupResult{std::move(parts.rows), std::move(parts.subTotals), count};
}

QCoro::Task<ReportApiResult> ReportRemoteDataSource::loadReport(ReportScreenParams params) const {
    // reportPaths() has no entry for this id either; the separate check gives it its own message.
    // Thrown inside a coroutine, the error reaches the caller when the task is awaited.
    if (params.reportId == kUnpaidOrders)
        throw ReportArgumentError(
            QStringLiteral("unpaid-orders uses unpaidOrdersReportProvider, not reportInvoicesProvider"));
    const QStringList paths = reportPaths(params.reportId);
    if (paths.isEmpty())
        throw ReportArgumentError(QStringLiteral("Unsupported report id"), QStringLiteral("reportId"), params.reportId);

    // Across a suspension the coroutine holds only a `this` pointer, so this copy keeps the
    // registry alive should the data source be destroyed first. Nothing after the co_await may
    // touch a member.
    const auto registry = m_registry;
    const auto api = registry->clientFor(params.accountKey);
    const QJsonObject body = requestBody(params);
    std::exception_ptr lastNotFound;
    for (const QString &path : paths) {
        try {
            QCoro::Task<ApiResponse> asking = api->post(path, body, {}, RequestOptions::bulkRead());
            const ApiResponse response = co_await std::move(asking);
            co_return parseReportReply(response.data);
        } catch (const ApiFailure &failure) {
            if (!answeredNotFound(failure)) throw;
            // For "products", a 404 from report2-product is kept here and report2-product-data is
            // asked next; a success there drops the kept failure.
            lastNotFound = std::current_exception();
        }
    }
    // Reached only when every path answered 404. `paths` is not empty, so the pointer is set;
    // rethrowing a null one would be undefined behaviour.
    std::rethrow_exception(lastNotFound);
}

QCoro::Task<ReportLookupResult> ReportRemoteDataSource::loadLookup(ReportLookupRequest request) const {
    const QString path = lookupPath(request.params.reportId);
    if (path.isEmpty())
        throw ReportArgumentError(QStringLiteral("Unsupported lookup report id"), QStringLiteral("reportId"),
                                  request.params.reportId);
    // Held locally for the same reason as in loadReport().
    const auto registry = m_registry;
    const auto api = registry->clientFor(request.params.accountKey);
    const QJsonObject body = requestBody(request.params, request.extraFilter);
    QCoro::Task<ApiResponse> asking = api->post(path, body, {}, RequestOptions::bulkRead());
    const ApiResponse response = co_await std::move(asking);
    co_return parseLookupReply(request.params.reportId, response.data);
}

} // namespace qev
