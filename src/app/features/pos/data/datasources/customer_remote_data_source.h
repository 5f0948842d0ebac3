#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace qev {

class ApiClientRegistry;

// Writes customers to the back office. The customer map is sent exactly as the customer screens
// built it. Every failure is described: a failure of the REST client becomes its AppException kind
// (404 gives NotFoundException "Customer not found"); a reply that is not a JSON object (an empty
// one included, as before) is an unreadable reply and one that refuses the write a refusal with
// the back office's words (reply_reader.h); anything else is a ServerException "Failed to create
// customer: ..." or "Failed to update customer: ..." of this app's own.
class CustomerRemoteDataSource {
public:
    explicit CustomerRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    QCoro::Task<void> createCustomer(QString accountKey, QJsonObject customer, qint64 locationId);
    QCoro::Task<void> updateCustomer(QString accountKey, QJsonObject customer, QString customerId, qint64 locationId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
