/*
 * Asks the back office for a store's totals and deletes all its products or customers. The public
 * methods choose a path and its params; countStoreData and writeStoreData wrap these with the ids,
 * send them and judge the reply. Both pass the reply through the common reader first and then
 * through refuseFailedReply, so that a refusal is thrown and is never mistaken for a total of 0 or
 * a finished deletion. Only the counts go on to extractCount.
 */
#include "features/settings/data/datasources/store_data_remote_data_source.h"

#include "core/exceptions/state_error.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "features/pos/data/datasources/store_location_remote_data_source.h"

#include <QJsonObject>

#include <cmath>

namespace qev {

namespace {

// One row is enough where only the total is read.
const QJsonObject kFirstPage{{"pageNumber", 1}, {"pageSize", 1}};
// Shared by getProductCount and deleteAllProducts, so both name the same products. A change here
// also changes what gets deleted.
const QJsonObject kProductFilter{{"product_type", QJsonObject{{"equal", "1"}}}};

// A count as the back office writes it; other text gives 0, a value of another kind none.
std::optional<qint64> countValue(const QJsonValue &value) {
    if (value.isDouble()) {
        // Whole numbers skip the double, which would round those beyond 2^53.
        if (value.toVariant().typeId() == QMetaType::LongLong) return value.toInteger();
        const double number = value.toDouble();
        // Too large or not finite gives a found 0, not none, so extractCount stops here and does
        // not go on to "data".
        if (!std::isfinite(number) || std::abs(number) >= 9.0e18) return 0;
        return qint64(std::trunc(number));
    }
    if (value.isString()) {
        bool ok = false;
        const qint64 parsed = value.toString().trimmed().toLongLong(&ok);
        // " 12 " gives 12, while "12.5" and "n/a" give 0. That 0 also counts as found.
        return ok ? parsed : 0;
    }
    // Missing, null, boolean, array or object: none, which lets the caller look in the next place.
    return std::nullopt;
}

QJsonObject requestBody(QJsonObject params, qint64 accountId, qint64 locationId) {
    return QJsonObject{{"params", params}, {"accountId", accountId}, {"locationId", locationId}};
}

// The back office's other ways of saying no ("success" 0 or "failed", "data" false, "data"."success"
// false; throwIfFailedWriteReply): a refusal, in its words when it gave some.
void refuseFailedReply(const QJsonValue &body, const QString &detail) {
    // Translates the two state errors into the ServerException that callers get from the other
    // refusals, so they need to handle one kind of failure.
    try {
        throwIfFailedWriteReply(body, detail);
    } catch (const StateRefusal &refusal) {
        // The back office's words always become the message, but they are attached as the
        // description only when isShopText accepts them.
        const QString words = refusal.message();
        throwDescribed(ServerException(words), FailureKind::refused,
                       isShopText(words) ? std::optional<QString>(words) : std::nullopt);
    } catch (const StateError &) {
        // No words came with this failure, so the fixed detail is the message and no description
        // is attached.
        throwDescribed(ServerException(detail), FailureKind::refused);
    }
}

// The total of a search: a refusal or a reply that is no object is no count (a made-up 0).
QCoro::Task<qint64> countStoreData(std::shared_ptr<ApiClientRegistry> registry, QString accountKey, QString path,
                                   QJsonObject params, qint64 accountId, qint64 locationId) {
    const std::shared_ptr<HaveroApi> client = registry->clientFor(accountKey);
    const ApiResponse response = co_await client->post(path, requestBody(params, accountId, locationId));
    const QString detail = QStringLiteral("Count ") + path;
    // The shape of "data" is left open because the total may stand beside it, with "data" missing
    // or a plain list.
    const QJsonObject body = reply::accepted(response, reply::Data::anything, detail);
    // Must come before extractCount: a reply like {"success": "failed"} has no count and would
    // read as 0, the same as an empty store.
    refuseFailedReply(body, detail);
    co_return StoreDataRemoteDataSource::extractCount(body);
}

// A deletion: done on an empty body or JSON that does not refuse; never on a body that is not JSON.
QCoro::Task<void> writeStoreData(std::shared_ptr<ApiClientRegistry> registry, QString accountKey, QString path,
                                 QJsonObject params, qint64 accountId, qint64 locationId, QString detail) {
    const std::shared_ptr<HaveroApi> client = registry->clientFor(accountKey);
    const ApiResponse response = co_await client->post(path, requestBody(params, accountId, locationId));
    // acceptedWrite runs first and throws on a body that is not JSON; the value it returns is then
    // checked for the other signs of failure.
    refuseFailedReply(reply::acceptedWrite(response, detail), detail);
}

} // namespace

StoreDataRemoteDataSource::StoreDataRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

qint64 StoreDataRemoteDataSource::extractCount(const QJsonValue &reply) {
    if (!reply.isObject()) return 0;
    const QJsonObject body = reply.toObject();
    // The outer count decides as soon as it is text or a number. {"count": "n/a", "data":
    // {"count": 7}} gives 0, while {"count": null, "data": {"count": 7}} gives 7.
    if (const auto count = countValue(body.value(QLatin1String("count")))) return *count;
    const QJsonValue data = body.value(QLatin1String("data"));
    // When "data" is a list its length is not used, because the list holds just the requested page
    // and not the total.
    if (!data.isObject()) return 0;
    return countValue(data.toObject().value(QLatin1String("count"))).value_or(0);
}

QCoro::Task<qint64> StoreDataRemoteDataSource::getProductCount(QString accountKey, qint64 accountId,
                                                               qint64 locationId) const {
    // Not a coroutine itself: it returns the helper's task, which holds its own copies of the
    // registry pointer and the arguments. The task therefore does not need this object to stay
    // alive while it waits.
    return countStoreData(m_registry, std::move(accountKey), QStringLiteral("/api/product/search"),
                          QJsonObject{{"filter", kProductFilter}, {"paging", kFirstPage}, {"searchText", ""}},
                          accountId, locationId);
}

QCoro::Task<qint64> StoreDataRemoteDataSource::getCustomerCount(QString accountKey, qint64 accountId,
                                                                qint64 locationId) const {
    // Counts only customers whose "disp_status" is "1". deleteAllCustomers sends an empty filter,
    // so the two requests do not describe the same set.
    const QJsonObject filter{{"disp_status", QJsonObject{{"equal", "1"}}},
                             {"state_id", QJsonValue::Null},
                             {"birthday", QJsonObject{}},
                             {"reg_dttm", QJsonObject{}}};
    return countStoreData(m_registry, std::move(accountKey), QStringLiteral("/api/customer/search"),
                          QJsonObject{{"filter", filter},
                                      {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 20}}},
                                      {"searchText", ""},
                                      {"sort", QJsonObject{{"customer_full_name", "asc"}}}},
                          accountId, locationId);
}

QCoro::Task<qint64> StoreDataRemoteDataSource::getOrderCount(QString accountKey, qint64 accountId,
                                                             qint64 locationId) const {
    // An empty filter sets no condition on the orders; getInvoiceCount does the same for invoices.
    return countStoreData(m_registry, std::move(accountKey), QStringLiteral("/api/order/search"),
                          QJsonObject{{"filter", QJsonObject{}}, {"paging", kFirstPage}, {"searchText", ""}}, accountId,
                          locationId);
}

QCoro::Task<qint64> StoreDataRemoteDataSource::getInvoiceCount(QString accountKey, qint64 accountId,
                                                               qint64 locationId) const {
    return countStoreData(m_registry, std::move(accountKey), QStringLiteral("/api/invoice/search"),
                          QJsonObject{{"filter", QJsonObject{}}, {"paging", kFirstPage}, {"searchText", ""}}, accountId,
                          locationId);
}

QCoro::Task<void> StoreDataRemoteDataSource::deleteAllProducts(QString accountKey, qint64 accountId,
                                                               qint64 locationId) const {
    // Carries no paging, since the deletion is meant for every product the filter matches and not
    // for one page.
    return writeStoreData(m_registry, std::move(accountKey), QStringLiteral("/api/product/delete-all"),
                          QJsonObject{{"filter", kProductFilter}, {"searchText", ""}}, accountId, locationId,
                          QStringLiteral("delete_all_products_failed"));
}

QCoro::Task<void> StoreDataRemoteDataSource::deleteAllCustomers(QString accountKey, qint64 accountId,
                                                                qint64 locationId) const {
    // A check that failed or refused stops before anything is deleted.
    const QJsonObject check{{"filter", QJsonObject{}}, {"searchText", ""}, {"locationId", locationId}};
    // Unlike the check, these params carry no "locationId" of their own; requestBody still sends
    // it beside them.
    const QJsonObject all{{"filter", QJsonObject{}}, {"searchText", ""}};
    // The account key is copied, not moved, because the second call needs it again. This method is
    // a coroutine that reads m_registry after a suspension, so here the data source must outlive
    // the task.
    co_await writeStoreData(m_registry, accountKey, QStringLiteral("/api/customer/delete-all-check-valid"), check,
                            accountId, locationId, QStringLiteral("delete_all_customers_check_failed"));
    // Reached only when the check returned without throwing. The two are separate requests, so a
    // failure here comes after a check that had passed.
    co_await writeStoreData(m_registry, accountKey, QStringLiteral("/api/customer/delete-all"), all, accountId,
                            locationId, QStringLiteral("delete_all_customers_failed"));
}

} // namespace qev
