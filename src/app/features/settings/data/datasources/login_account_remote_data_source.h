#pragma once

#include "features/settings/data/datasources/staff_users_remote_data_source.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class ApiClientRegistry;

// The signed-in user on the back office: who they are, their own record and their password.
// Every operation takes the account key first and sends through that account's REST client;
// failures of the client pass as they are. Replies are read through reply:: (reply_reader.h).
class LoginAccountRemoteDataSource {
public:
    explicit LoginAccountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // GET "/api/auth/me": a copy of "data" when it is an object, else of the whole body. A
    // refusal, or a body that is no object, fails (refused, unreadable).
    QCoro::Task<QJsonObject> getMe(QString accountKey) const;
    // As StaffUsersRemoteDataSource::getUser and updateUser.
    QCoro::Task<QJsonObject> getUser(QString accountKey, QString userId, std::optional<qint64> locationId) const;
    QCoro::Task<void> updateUser(QString accountKey, QString userId, QJsonObject user, qint64 locationId) const;
    // POST "/api/auth/update-password" with "old_password", "password" and "confirm_password" as
    // typed. An object whose "success" is not the boolean true is a refusal ("message", or
    // "update_password_failed"); a reply that is not JSON is unreadable, never a change; an empty
    // body or JSON that is no object is done.
    QCoro::Task<void> updatePassword(QString accountKey, QString currentPassword, QString newPassword,
                                     QString confirmation) const;

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
    StaffUsersRemoteDataSource m_users;
};

} // namespace qev
