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
// Failures: a failure on the way (no reply, an error status, a body that is not JSON) is the
// REST client's AppException kind, passed on, so a page can tell a failed read from a store
// without customers. An id that cannot be one path segment fails with ValidationException
// "Invalid id" before any request.
class CustomerDirectoryRemoteDataSource {
public:
    explicit CustomerDirectoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The first 100 active customers by name matching `searchText` (trimmed; not sent when blank).
    // A body that is not an object fails; a "data" that is not a list gives no rows; rows without
    // an id are left out.
    QCoro::Task<QList<CustomerDirectoryRow>> search(QString accountKey, std::optional<qint64> accountId,
                                                    qint64 locationId, QString searchText);
    // The customer's record as the back office keeps it; none for a refusal, or a "data" that is
    // no object.
    QCoro::Task<std::optional<QJsonObject>> customer(QString accountKey, QString customerId, qint64 locationId);
    // How many orders the customer has ("count" as a number or whole-number text; 0 for a refusal
    // or an unreadable count).
    QCoro::Task<qint64> orderCount(QString accountKey, std::optional<qint64> accountId, QString customerId,
                                   qint64 locationId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
