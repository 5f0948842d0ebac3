/*
 * Searches, reads, updates, creates and deletes a store's users on the back office over REST. Each
 * operation looks up the account's client, sends one request, awaits it and hands the reply to the
 * readers, which either give back data or throw. Nothing is cached: the registry is the only
 * state, so operations do not depend on each other's order. The operations differ mainly in how
 * strict they are about the reply, from a literal "success" true for a read or an update to any
 * JSON that does not refuse for a create or a delete.
 */
#include "features/settings/data/datasources/staff_users_remote_data_source.h"

#include "core/exceptions/state_error.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "features/settings/domain/staff_roles.h"

#include <QJsonArray>

#include <cmath>

namespace qev {

namespace {

const QString kUserPath = QStringLiteral("/api/user/");

// Strict on purpose of type: 1 or "true" is not true here.
bool isTrue(const QJsonValue &value) { return value.isBool() && value.toBool(); }
// Not the opposite of isTrue: for a missing key, null or 0 both give false, so callers must pick
// the one whose default they want.
bool isFalse(const QJsonValue &value) { return value.isBool() && !value.toBool(); }

// Entries that are not objects are dropped and the rest keep their order, so the result can be
// shorter than the list.
QList<QJsonObject> objectsOf(const QJsonArray &list) {
    QList<QJsonObject> items;
    for (const QJsonValue &entry : list)
        if (entry.isObject()) items.append(entry.toObject());
    return items;
}

StaffSearchResult readSearch(const ApiResponse &response) {
    // A refusal, or a reply that holds no list of users, is no empty list of users.
    const QJsonObject body = reply::accepted(response, reply::Data::rows, QStringLiteral("User search"));
    const QJsonArray list = reply::rowsOf(body);
    const QJsonValue data = body.value(QLatin1String("data"));
    // The count inside "data" wins over the one beside it. When "data" is itself the list,
    // toObject() gives an empty object and the lookup falls through to the outer "count". An
    // unreadable candidate is skipped too: "abc" inside and 7 outside gives 7.
    for (const QJsonValue &candidate :
         {data.toObject().value(QLatin1String("count")), body.value(QLatin1String("count"))})
        if (const auto count = StaffUsersRemoteDataSource::coerceInt(candidate)) return {*count, objectsOf(list)};
    // Without a readable count the length of the raw list stands in, counted before objectsOf
    // drops anything: three entries of which one is null give a count of 3 with two items.
    return {qint64(list.size()), objectsOf(list)};
}

// A reply that says done only with "success" true: anything else is a refusal.
void requireSuccess(const QJsonObject &body, const QString &detail) {
    if (!isTrue(body.value(QLatin1String("success")))) throwRefusedReply(body, detail);
}

} // namespace

StaffUsersRemoteDataSource::StaffUsersRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

// Gives none, not 0, for what cannot be read, so readSearch can try its next source. 12.9 gives 12
// and -12.9 gives -12, while the text "4.5" gives none because text must be a whole number.
std::optional<qint64> StaffUsersRemoteDataSource::coerceInt(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (value.isDouble()) {
        // Integers are taken as such, because a double holds whole numbers exactly only up to
        // 2^53: 9007199254740993 would come back as 9007199254740992.
        if (value.toVariant().typeId() == QMetaType::LongLong) return value.toInteger();
        const double number = value.toDouble();
        // Converting a double outside the qint64 range is undefined, and so is converting NaN or
        // an infinity. The bound sits just under 2^63, about 9.22e18.
        if (!std::isfinite(number) || std::abs(number) >= 9.0e18) return std::nullopt;
        return qint64(std::trunc(number));
    }
    bool ok = false;
    const qint64 parsed = userWireText(value).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return parsed;
}

QCoro::Task<StaffSearchResult> StaffUsersRemoteDataSource::searchUsers(QString accountKey, qint64 accountId,
                                                                       qint64 locationId, QString searchText) const {
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    // Only this one page is asked for, so a store with 250 users can report a count of 250 with at
    // most 200 items expected beside it.
    const QJsonObject params{
        {"filter", QJsonObject{}},  {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 200}}},
        {"searchText", searchText}, {"accountId", accountId},
        {"locationId", locationId},
    };
    const QJsonObject body{{"params", params}, {"accountId", accountId}, {"locationId", locationId}};
    const ApiResponse response = co_await client->post(QStringLiteral("/api/user/search"), body);
    co_return readSearch(response);
}

QCoro::Task<QJsonObject> StaffUsersRemoteDataSource::getUser(QString accountKey, QString userId,
                                                             std::optional<qint64> locationId) const {
    // The path is built before the client is looked up, so a refused id ends the task before
    // anything is sent.
    const QString path = kUserPath + recordIdSegment(userId);
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    QJsonObject query;
    if (locationId) query.insert(QStringLiteral("locationId"), *locationId);
    const ApiResponse response = co_await client->get(path, query);
    const QJsonObject body = reply::accepted(response, reply::Data::anything, QStringLiteral("User record"));
    // Checked before "data" is read, so a reply such as {} ends as a refusal and not as an
    // unreadable record.
    requireSuccess(body, QStringLiteral("get_user_failed"));
    co_return reply::dataObject(body, QStringLiteral("User record"));
}

QCoro::Task<void> StaffUsersRemoteDataSource::updateUser(QString accountKey, QString userId, QJsonObject user,
                                                         qint64 locationId) const {
    const QString path = kUserPath + recordIdSegment(userId);
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const QJsonObject query{{"locationId", locationId}};
    const ApiResponse response = co_await client->put(path, user, query);
    const QJsonValue written = reply::acceptedWrite(response, QStringLiteral("User update"));
    // acceptedWrite lets an empty body through, which is enough for a create or a delete. An
    // update needs an object to find "success" in, so an empty body fails here.
    if (!written.isObject()) throwUnreadableReply(QStringLiteral("update_user_invalid_response"));
    const QJsonObject body = written.toObject();
    requireSuccess(body, QStringLiteral("update_user_failed"));
    const QJsonValue data = body.value(QLatin1String("data"));
    // Only a literal false refuses at this level. "data" may lack the key altogether, so asking
    // for true here would turn such updates into failures.
    if (data.isObject() && isFalse(data.toObject().value(QLatin1String("success"))))
        throwRefusedReply(data.toObject(), QStringLiteral("update_user_failed"));
}

QCoro::Task<void> StaffUsersRemoteDataSource::createUser(QString accountKey, QJsonObject user) const {
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    // Only the create passes these options; update and delete name an existing user in their path.
    const RequestOptions create = RequestOptions::recordCreate();
    const ApiResponse response = co_await client->post(QStringLiteral("/api/user"), user, {}, create);
    // The value is dropped, since a refusal has already thrown by then. The caller learns that the
    // create was accepted but gets no id for the new user.
    reply::acceptedWrite(response, QStringLiteral("create_user_failed"));
}

QCoro::Task<void> StaffUsersRemoteDataSource::deleteUser(QString accountKey, QString userId, qint64 locationId) const {
    const QString path = kUserPath + recordIdSegment(userId);
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const QJsonObject query{{"locationId", locationId}};
    const ApiResponse response = co_await client->del(path, query);
    reply::acceptedWrite(response, QStringLiteral("delete_user_failed"));
}

} // namespace qev
