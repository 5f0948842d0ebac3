/*
 * Sends the signed-in user's requests through the REST client of the account named by the key. The
 * user's own record goes through the staff users source, while the identity and password calls are
 * made here and judge their replies themselves. Both paths use one shared registry.
 */
#include "features/settings/data/datasources/login_account_remote_data_source.h"

#include "core/exceptions/state_error.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "features/settings/domain/staff_roles.h"

namespace qev {

// The registry is copied into m_registry first and moved into m_users second; members initialise
// in declaration order, so declaring m_users first would leave m_registry null.
LoginAccountRemoteDataSource::LoginAccountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(registry), m_users(std::move(registry)) {}

QCoro::Task<QJsonObject> LoginAccountRemoteDataSource::getMe(QString accountKey) const {
    // The local shared pointer keeps the client alive while the coroutine is suspended in the
    // request.
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const ApiResponse response = co_await client->get(QStringLiteral("/api/auth/me"));
    // Any kind of "data" is let through here because the shape is chosen below: {"data": {"id":
    // 7}} gives {"id": 7}, while {"id": 7} is returned whole, as is a body whose "data" is a list.
    const QJsonObject body = reply::accepted(response, reply::Data::anything, QStringLiteral("Signed-in user"));
    // The user in "data", or the body itself (the back office sends either).
    if (body.value(QLatin1String("data")).isObject())
        co_return reply::dataObject(body, QStringLiteral("Signed-in user"));
    co_return body;
}

// Not a coroutine itself: it hands back the inner task, so awaiting it awaits the staff users
// source directly.
QCoro::Task<QJsonObject> LoginAccountRemoteDataSource::getUser(QString accountKey, QString userId,
                                                               std::optional<qint64> locationId) const {
    return m_users.getUser(std::move(accountKey), std::move(userId), locationId);
}

QCoro::Task<void> LoginAccountRemoteDataSource::updateUser(QString accountKey, QString userId, QJsonObject user,
                                                           qint64 locationId) const {
    return m_users.updateUser(std::move(accountKey), std::move(userId), std::move(user), locationId);
}

QCoro::Task<void> LoginAccountRemoteDataSource::updatePassword(QString accountKey, QString currentPassword,
                                                               QString newPassword, QString confirmation) const {
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const QJsonObject body{
        {"old_password", currentPassword}, {"password", newPassword}, {"confirm_password", confirmation}};
    const ApiResponse response = co_await client->post(QStringLiteral("/api/auth/update-password"), body);
    // A reply that is not JSON (a portal's page, a cut-off reply) says nothing of whether the
    // password changed: it fails, so the remembered sign-in keeps the password it has.
    const QJsonValue written = reply::acceptedWrite(response, QStringLiteral("update_password_failed"));
    if (!written.isObject()) co_return;
    const QJsonObject object = written.toObject();
    const QJsonValue success = object.value(QLatin1String("success"));
    // Only the JSON boolean counts: a missing "success", the number 1 or the text "true" goes on
    // to the refusal.
    if (success.isBool() && success.toBool()) co_return;
    // Has to leave by throwing, since running off the end would complete the task as a successful
    // change.
    throwRefusedReply(object, QStringLiteral("update_password_failed"));
}

} // namespace qev
