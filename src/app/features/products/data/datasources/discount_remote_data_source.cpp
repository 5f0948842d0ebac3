/*
 * Searches, reads, creates, updates and deletes discounts through an account's REST client. Each
 * operation gets the client from the shared registry, sends the location as a query and checks the
 * reply before returning. The work sits inside a try block, so a failed client lookup, request or
 * reply leaves through rethrowFailure() with that operation's prefix. Text parameters are taken by
 * value because these are coroutines: a reference could dangle after a suspension.
 */
#include "features/products/data/datasources/discount_remote_data_source.h"

#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/reply_reader.h"
#include "features/products/data/datasources/catalog_reply_rules.h"

#include <QJsonArray>

namespace qev {

using namespace catalogreply;

namespace {

// Used when discount_type is missing or has no text form. An empty string does have one, so it is
// kept as it is.
const QString kPercent = QStringLiteral("PERCENT");

// Shared by get, update and delete, so the three address a record in the same way.
QString discountPath(const QString &discountId) {
    return QStringLiteral("/api/discount/") + recordIdSegment(discountId);
}

// The id comes in already read, because the search drops rows without one before parsing. A
// missing name becomes empty text and an unreadable value 0, while a value sent as the text
// "1,250" becomes 1250.
DiscountListRow parseListRow(const QJsonObject &row, QString discountId) {
    return DiscountListRow{std::move(discountId),
                           textOf(row.value(QStringLiteral("discount_name"))).value_or(QString()),
                           toDouble(row.value(QStringLiteral("discount_value"))),
                           textOf(row.value(QStringLiteral("discount_type"))).value_or(kPercent)};
}

// Uses the same defaults as parseListRow(). The id is left out, since the caller of getDiscount()
// already has it.
DiscountDetail parseDetail(const QJsonObject &data) {
    return DiscountDetail{textOf(data.value(QStringLiteral("discount_name"))).value_or(QString()),
                          toDouble(data.value(QStringLiteral("discount_value"))),
                          textOf(data.value(QStringLiteral("discount_type"))).value_or(kPercent)};
}

} // namespace

DiscountRemoteDataSource::DiscountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

// Requests a single page of up to 500 discounts, latest reg_dttm first, and no further pages.
// `total` is the count sent by the server, so it can be larger than the number of rows returned.
QCoro::Task<DiscountSearchResult> DiscountRemoteDataSource::searchDiscounts(QString accountKey, qint64 accountId,
                                                                            qint64 locationId, QString searchText) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const QJsonObject params{
            {QStringLiteral("paging"),
             QJsonObject{{QStringLiteral("pageNumber"), 1}, {QStringLiteral("pageSize"), 500}}},
            {QStringLiteral("searchText"), searchText.trimmed()},
            {QStringLiteral("sort"), QJsonObject{{QStringLiteral("field"), QStringLiteral("reg_dttm")},
                                                 {QStringLiteral("direction"), QStringLiteral("desc")}}},
        };
        const QJsonObject body{{QStringLiteral("params"), params},
                               {QStringLiteral("accountId"), accountId},
                               {QStringLiteral("locationId"), locationId}};
        const ApiResponse response = co_await api->post(QStringLiteral("/api/discount/search"), body,
                                                        locationQuery(locationId));

        const QJsonObject page = reply::accepted(response, reply::Data::rows, QStringLiteral("Discount search"));
        DiscountSearchResult result;
        result.total = countOf(page.value(QStringLiteral("count")));
        for (const QJsonValue &row : reply::rowsOf(page)) {
            // An unusable entry is skipped and does not fail the search: without an id a discount
            // could not be opened, changed or deleted later. Three entries of which one has no
            // discount_id give two rows, while `total` stays as sent.
            if (!row.isObject()) continue;
            std::optional<QString> id = nonEmptyTextOf(row.toObject().value(QStringLiteral("discount_id")));
            if (id) result.rows.append(parseListRow(row.toObject(), std::move(*id)));
        }
        co_return result;
    } catch (...) {
        // rethrowFailure() is [[noreturn]], so the coroutine cannot run off its end here without a
        // result.
        rethrowFailure(std::current_exception(), QStringLiteral("Discount search failed: "));
    }
}

// An accepted reply with no record in it fails as "Discount not found". recordData() throws that
// inside the try block, and being already described, it passes through the catch block unchanged.
QCoro::Task<DiscountDetail> DiscountRemoteDataSource::getDiscount(QString accountKey, QString discountId,
                                                                  qint64 locationId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->get(discountPath(discountId), locationQuery(locationId));
        co_return parseDetail(
            recordData(response, QStringLiteral("Get discount"), QStringLiteral("Discount not found")));
    } catch (...) {
        rethrowFailure(std::current_exception(), QStringLiteral("Get discount failed: "));
    }
}

// The name is trimmed; type and value are sent as given, so checking them is up to the caller. The
// location goes out twice, in the body and in the query.
QCoro::Task<void> DiscountRemoteDataSource::createDiscount(QString accountKey, qint64 accountId, qint64 locationId,
                                                           QString discountName, QString discountType, double value) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const QJsonObject body{{QStringLiteral("discount_name"), discountName.trimmed()},
                               {QStringLiteral("discount_value"), value},
                               {QStringLiteral("discount_type"), discountType},
                               {QStringLiteral("accountId"), accountId},
                               {QStringLiteral("locationId"), locationId}};
        const RequestOptions create = RequestOptions::recordCreate();
        const ApiResponse response = co_await api->post(QStringLiteral("/api/discount"), body,
                                                        locationQuery(locationId), create);
        // The reply holds nothing the caller gets back, but it must still be checked: a refusal
        // can arrive as an ordinary reply, and skipping this would report it as success.
        reply::acceptedWrite(response, QStringLiteral("create_discount_failed"));
    } catch (...) {
        rethrowFailure(std::current_exception(), QStringLiteral("Create discount failed: "));
    }
}

// The body carries name, value and type together, so a caller that changes one of them also passes
// the other two.
QCoro::Task<void> DiscountRemoteDataSource::updateDiscount(QString accountKey, QString discountId, qint64 locationId,
                                                           QString discountName, QString discountType, double value) {
    try {
        auto api = m_registry->clientFor(accountKey);
        // The discount keeps its account and store: the update names neither in its body.
        const QJsonObject body{{QStringLiteral("discount_name"), discountName.trimmed()},
                               {QStringLiteral("discount_value"), value},
                               {QStringLiteral("discount_type"), discountType}};
        const ApiResponse response = co_await api->put(discountPath(discountId), body, locationQuery(locationId));
        reply::acceptedWrite(response, QStringLiteral("update_discount_failed"));
    } catch (...) {
        rethrowFailure(std::current_exception(), QStringLiteral("Update discount failed: "));
    }
}

// No body is sent: the path names the discount and the query its location.
QCoro::Task<void> DiscountRemoteDataSource::deleteDiscount(QString accountKey, QString discountId, qint64 locationId) {
    try {
        auto api = m_registry->clientFor(accountKey);
        const ApiResponse response = co_await api->del(discountPath(discountId), locationQuery(locationId));
        reply::acceptedWrite(response, QStringLiteral("delete_discount_failed"));
    } catch (...) {
        rethrowFailure(std::current_exception(), QStringLiteral("Delete discount failed: "));
    }
}

} // namespace qev
