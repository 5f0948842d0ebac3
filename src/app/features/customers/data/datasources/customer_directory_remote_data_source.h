#pragma once

#include "features/customers/domain/models/customer_directory_row.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class ApiClientRegistry;

// Where the customers pages read one store's customers. Each call picks the account's REST client
// by the account key and sends the store id as the query parameter "locationId"; without an
// account id the account key stands in for it in a body.
//
// Failures: a failure on the way (no reply, an error status) is the REST client's AppException
// kind, passed on (404 NotFoundException), so a page can tell a failed read from a store without
// customers. A 2xx reply is read through the one reader (reply_reader.h): a body that is no JSON
// object, or whose `data` is not what the call expects, is an unreadable reply; `success` false a
// refusal with the back office's words, whatever it carries. An id that cannot be one path segment
// fails with ValidationException "Invalid id" before any request.
class CustomerDirectoryRemoteDataSource {
public:
    explicit CustomerDirectoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The first 100 active customers by name matching `searchText` (trimmed; not sent when blank).
    // The rows are the list under "data"; rows without an id are left out.
    QCoro::Task<QList<CustomerDirectoryRow>> search(QString accountKey, std::optional<qint64> accountId,
                                                    qint64 locationId, QString searchText);
    // The customer's record as the back office keeps it; none when the reply has no record ("data"
    // null or absent). A refusal is a failure, never "no customer".
    QCoro::Task<std::optional<QJsonObject>> customer(QString accountKey, QString customerId, qint64 locationId);
    // How many orders the customer has ("count" as a number or whole-number text); a reply
    // without a count that reads is an unreadable reply, never 0.
    QCoro::Task<qint64> orderCount(QString accountKey, std::optional<qint64> accountId, QString customerId,
                                   qint64 locationId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
