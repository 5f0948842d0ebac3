#include "features/settings/data/datasources/login_account_remote_data_source.h"

#include "core/exceptions/state_error.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/remote_failure.h"
#include "features/settings/data/settings_write_reply.h"
#include "features/settings/domain/staff_roles.h"

namespace qev {

LoginAccountRemoteDataSource::LoginAccountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry)
    : m_registry(registry), m_users(std::move(registry)) {}

QCoro::Task<QJsonObject> LoginAccountRemoteDataSource::getMe(QString accountKey) const {
    const std::shared_ptr<HaveroApi> client = m_registry->clientFor(accountKey);
    const ApiResponse response = co_await client->get(QStringLiteral("/api/auth/me"));
    const QJsonObject body = requireAcceptedObject(response.data, QStringLiteral("Invalid /auth/me response"),
                                                   QStringLiteral("get_me_failed"));
    const QJsonValue data = body.value(QLatin1String("data"));
    co_return data.isObject() ? data.toObject() : body;
}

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
    const QJsonValue reply = checkSettingsWriteReply(response).data;
    if (!reply.isObject()) co_return;
    const QJsonObject object = reply.toObject();
    const QJsonValue success = object.value(QLatin1String("success"));
    if (success.isBool() && success.toBool()) co_return;
    throwRefusedReply(object, QStringLiteral("update_password_failed"));
}

} // namespace qev
