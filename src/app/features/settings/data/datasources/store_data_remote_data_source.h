#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

namespace qev {

class ApiClientRegistry;

// How many products, customers, orders and invoices a store has on the back office, and the
// deletion of all its products or all its customers. Each count asks the search for its first
// page and reads only the total. Every reply is read through reply:: (reply_reader.h: a count's
// reply must be a JSON object that does not refuse, a deletion's reply JSON or empty) and the
// location record's failure rule: a reply whose "success" or "data" says failed is a refusal
// with the back office's message.
class StoreDataRemoteDataSource {
public:
    explicit StoreDataRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    QCoro::Task<qint64> getProductCount(QString accountKey, qint64 accountId, qint64 locationId) const;
    QCoro::Task<qint64> getCustomerCount(QString accountKey, qint64 accountId, qint64 locationId) const;
    QCoro::Task<qint64> getOrderCount(QString accountKey, qint64 accountId, qint64 locationId) const;
    QCoro::Task<qint64> getInvoiceCount(QString accountKey, qint64 accountId, qint64 locationId) const;
    // POST "/api/product/delete-all".
    QCoro::Task<void> deleteAllProducts(QString accountKey, qint64 accountId, qint64 locationId) const;
    // POST "/api/customer/delete-all-check-valid", then, once that has passed,
    // POST "/api/customer/delete-all".
    QCoro::Task<void> deleteAllCustomers(QString accountKey, qint64 accountId, qint64 locationId) const;

    // The total of a search reply: its "count" (a whole number, a real truncated, or numeric
    // text; other text gives 0 without looking further), else "data"."count", else 0.
    static qint64 extractCount(const QJsonValue &body);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
