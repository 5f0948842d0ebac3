#pragma once

#include "features/customers/domain/models/customer_category_tree.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class ApiClientRegistry;

// The back office's search reply: its count ("count" as a number or numeric text, else the number
// of rows) and its rows, in reply order.
struct CustomerCategorySearchReply {
    qint64 count = 0;
    QList<CustomerCategoryRow> rows;
};

// The store's customer groups on the back office. Each operation picks the account's REST client
// by the account key and sends the store id as the query parameter "locationId".
//
// Failures are AppException kinds: no reply gives TimeoutException "Request timeout" (code
// "TIMEOUT") or NetworkException; status 401 UnauthorizedException, 404 NotFoundException with the
// reply's "message" (else "Server error"), any other status ServerException with that message and
// the status as code. A reply that is not an object is a ServerException "invalid_response"; one
// with "success" false a ServerException with its message (else "search_failed", "not_found",
// "create_failed", "update_failed"); a search reply whose "data" is not a list fails too, so a
// failed search is never taken for a store without groups. Anything else becomes a
// ServerException "customer_category_<operation>_failed: <text>". An id that cannot be one path
// segment fails with ValidationException "Invalid id" before any request.
class CustomerCategoryRemoteDataSource {
public:
    explicit CustomerCategoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The first 1000 groups by name matching `searchText` (sent as given). Without an account id
    // the account key stands in for it.
    QCoro::Task<CustomerCategorySearchReply> search(QString accountKey, std::optional<qint64> accountId,
                                                    qint64 locationId, QString searchText);
    // One group's row.
    QCoro::Task<CustomerCategoryRow> getById(QString accountKey, QString categoryId, qint64 locationId);
    // The bodies are sent as given.
    QCoro::Task<void> create(QString accountKey, QJsonObject body, qint64 locationId);
    QCoro::Task<void> update(QString accountKey, QJsonObject body, QString categoryId, qint64 locationId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
