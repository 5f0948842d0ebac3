#include "features/settings/data/datasources/staff_users_remote_data_source.h"

#include "core/exceptions/state_error.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "features/settings/data/settings_write_reply.h"
#include "features/settings/domain/staff_roles.h"

#include <QJsonArray>

#include <cmath>

namespace qev {

namespace {

const QString kUserPath = QStringLiteral("/api/user/");

// A refusal in the back office's words when it gave some; `fallback` is the developer's detail.
[[noreturn]] void refuse(const QJsonObject &body, const QString &fallback) { throwRefusedReply(body, fallback); }

bool isTrue(const QJsonValue &value) { return value.isBool() && value.toBool(); }
bool isFalse(const QJsonValue &value) { return value.isBool() && !value.toBool(); }

QList<QJsonObject> objectsOf(const QJsonArray &list) {
    QList<QJsonObject> items;
    for (const QJsonValue &entry : list)
        if (entry.isObject()) items.append(entry.toObject());
    return items;
}

StaffSearchResult readSearch(const QJsonValue &reply) {
    // A refusal, or a reply that is no object, is no empty list of users.
    const QJsonObject body = requireAcceptedObject(reply, QStringLiteral("Invalid user search response"),
                                                   QStringLiteral("search_users_failed"));
    const QJsonValue data = body.value(QLatin1String("data"));
    const auto count = [](std::initializer_list<QJsonValue> candidates, qsizetype length) {
        for (const QJsonValue &candidate : candidates)
            if (const auto value = StaffUsersRemoteDataSource::coerceInt(candidate)) return *value;
        return qint64(length);
    };
    if (data.isArray()) {
        const QJsonArray list = data.toArray();
        return {count({body.value(QLatin1String("count"))}, list.size()), objectsOf(list)};
    }
    if (data.isObject() && data.toObject().value(QLatin1String("data")).isArray()) {
        const QJsonObject inner = data.toObject();
        const QJsonArray list = inner.value(QLatin1String("data")).toArray();
        return {count({inner.value(QLatin1String("count")), body.value(QLatin1String("count"))}, list.size()),
                objectsOf(list)};
    }
    return {};
}

// Create and delete: only an explicit false is a refusal.
void checkLenientWrite(const ApiResponse &response, const QString &fallback) {
    const QJsonValue reply = checkSettingsWriteReply(response).data;
    if (reply.isObject() && isFalse(reply.toObject().value(QLatin1String("success"))))
        refuse(reply.toObject(), fallback);
}

} // namespace

StaffUsersRemoteDataSource::StaffUsersRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(std::move(registry)) {}

std::optional<qint64> StaffUsersRemoteDataSource::coerceInt(const QJsonValue &value) {
    if (value.isUndefined() || value.isNull()) return std::nullopt;
    if (value.isDouble()) {
        if (value.toVariant().typeId() == QMetaType::LongLong) return value.toInteger();
        const double number = value.toDouble();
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
    const QJsonObject params{
        {"filter", QJsonObject{}},  {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", 200}}},
        {"searchText", searchText}, {"accountId", accountId},
        {"locationId", locationId},
    };
    const QJsonObject body{{"params", params}, {"accountId", accountId}, {"locationId", locationId}};
    const ApiResponse response = co_await client->post(QStringLiteral("/api/user/search"), body);
    // A page that is not JSON at all (a captive portal's) is no list of users.
    co_return readSearch(checkSettingsWriteReply(response).data);
}

QCoro::Task<QJsonObject> StaffUsersRemoteDataSource::getUser(QString accountKey, QString userId,
                                                             std::optional<qint64> locationId) const {
    const QString path = kUserPath + recordIdSegment(userId);
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    QJsonObject query;
    if (locationId) query.insert(QStringLiteral("locationId"), *locationId);
    const ApiResponse response = co_await client->get(path, query);
    if (!response.data.isObject()) throwUnreadableReply(QStringLiteral("Invalid user response"));
    const QJsonObject body = response.data.toObject();
    if (!isTrue(body.value(QLatin1String("success")))) refuse(body, QStringLiteral("get_user_failed"));
    const QJsonValue data = body.value(QLatin1String("data"));
    if (!data.isObject()) throwUnreadableReply(QStringLiteral("Invalid user data"));
    co_return data.toObject();
}

QCoro::Task<void> StaffUsersRemoteDataSource::updateUser(QString accountKey, QString userId, QJsonObject user,
                                                         qint64 locationId) const {
    const QString path = kUserPath + recordIdSegment(userId);
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const QJsonObject query{{"locationId", locationId}};
    const ApiResponse response = co_await client->put(path, user, query);
    const QJsonValue reply = checkSettingsWriteReply(response).data;
    if (!reply.isObject()) throwUnreadableReply(QStringLiteral("update_user_invalid_response"));
    const QJsonObject body = reply.toObject();
    if (!isTrue(body.value(QLatin1String("success")))) refuse(body, QStringLiteral("update_user_failed"));
    const QJsonValue data = body.value(QLatin1String("data"));
    if (data.isObject() && isFalse(data.toObject().value(QLatin1String("success"))))
        refuse(data.toObject(), QStringLiteral("update_user_failed"));
}

QCoro::Task<void> StaffUsersRemoteDataSource::createUser(QString accountKey, QJsonObject user) const {
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const ApiResponse response = co_await client->post(QStringLiteral("/api/user"), user);
    checkLenientWrite(response, QStringLiteral("create_user_failed"));
}

QCoro::Task<void> StaffUsersRemoteDataSource::deleteUser(QString accountKey, QString userId, qint64 locationId) const {
    const QString path = kUserPath + recordIdSegment(userId);
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const QJsonObject query{{"locationId", locationId}};
    const ApiResponse response = co_await client->del(path, query);
    checkLenientWrite(response, QStringLiteral("delete_user_failed"));
}

} // namespace qev
