#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class ApiClientRegistry;

// One page of the store's users: the back office's total and the user records, as sent.
struct StaffSearchResult {
    qint64 count = 0;
    QList<QJsonObject> items;
};

// The store's users (staff and the owner) on the back office. Every operation takes the account
// key first and sends through that account's REST client, taken from the registry at each call;
// user ids go into paths as one checked segment (an id such as "5/../7" is refused before any
// request). Failures of the REST client pass as they are. Replies are read through reply::
// (reply_reader.h): a refusal fails with a ServerException described as refused, with the back
// office's words when it gave some (the operation's fixed text is only its message); a reply that
// is not the JSON the read expects, or a write's reply that is not JSON, as unreadable.
class StaffUsersRemoteDataSource {
public:
    explicit StaffUsersRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // POST "/api/user/search", page 1 of 200: the users in "data" or in "data"."data", with the
    // count beside them (else the number of users). A refusal ("success" false), a reply that is
    // no JSON object or one that holds no list of users fails.
    QCoro::Task<StaffSearchResult> searchUsers(QString accountKey, qint64 accountId, qint64 locationId,
                                               QString searchText) const;
    // GET "/api/user/<id>" (query "locationId" when given): a copy of "data" when "success" is the
    // boolean true (unreadable when it is no object); otherwise refused ("message", or
    // "get_user_failed"); unreadable for a body that is no object.
    QCoro::Task<QJsonObject> getUser(QString accountKey, QString userId, std::optional<qint64> locationId) const;
    // PUT "/api/user/<id>?locationId=": done when the reply is an object whose "success" is the
    // boolean true, unless "data" is an object whose "success" is false (its "message", or
    // "update_user_failed").
    QCoro::Task<void> updateUser(QString accountKey, QString userId, QJsonObject user, qint64 locationId) const;
    // POST "/api/user": done on an empty body or any JSON that does not refuse
    // (reply::acceptedWrite).
    QCoro::Task<void> createUser(QString accountKey, QJsonObject user) const;
    // DELETE "/api/user/<id>?locationId=": done as createUser.
    QCoro::Task<void> deleteUser(QString accountKey, QString userId, qint64 locationId) const;

    // A count as the back office writes it: a whole number, a real (truncated) or numeric text.
    static std::optional<qint64> coerceInt(const QJsonValue &value);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
