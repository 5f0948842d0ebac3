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
// the status as code. A 2xx reply is read through the one reader (reply_reader.h): a read's body
// that is no JSON object, or whose "data" is not what the read expects (a search's list, a group's
// object), is an unreadable reply, so a failed search is never taken for a store without groups; a
// write's body that is no JSON is one too, never a done write; "success" false is a refusal with
// the back office's words. A group's read whose "data" is null is a ServerException "not_found"
// described as not found. Anything else becomes a ServerException
// "customer_category_<operation>_failed: <text>". An id that cannot be one path segment fails with
// ValidationException "Invalid id" before any request.
class CustomerCategoryRemoteDataSource {
public:
    explicit CustomerCategoryRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The first 1000 groups by name matching `searchText` (sent as given). Without an account id
    // the account key stands in for it.
    QCoro::Task<CustomerCategorySearchReply> search(QString accountKey, std::optional<qint64> accountId,
                                                    qint64 locationId, QString searchText);
    // One group's row.
    QCoro::Task<CustomerCategoryRow> getById(QString accountKey, QString categoryId, qint64 locationId);
    // The bodies are sent as given. Done on an empty reply or any JSON that does not refuse.
    QCoro::Task<void> create(QString accountKey, QJsonObject body, qint64 locationId);
    QCoro::Task<void> update(QString accountKey, QJsonObject body, QString categoryId, qint64 locationId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
