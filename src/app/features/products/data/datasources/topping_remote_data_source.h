#pragma once

#include "features/products/data/models/topping_records.h"

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class ApiClientRegistry;

// The back office's topping catalog. Each operation picks the account's REST client from the
// registry by the account key it is given; the source holds nothing else, caches nothing, and
// every call carries the store's id as the query parameter "locationId".
//
// Failures as DiscountRemoteDataSource's: the REST client's failures become their AppException
// kinds (404 is NotFoundException "Not found"); refusals, replies that are not JSON objects and
// `data` of another shape fail described; a write answered by a body that is not JSON is not
// done; anything else is a ServerException "<operation's prefix><its text>"; an id that cannot be
// one path segment fails with ValidationException "Invalid id" before any request.
class ToppingRemoteDataSource {
public:
    explicit ToppingRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // At most `itemsPerPage` toppings whose name is like the text (trimmed; a blank text sends no
    // filter and lists all).
    QCoro::Task<QList<ToppingListRow>> searchToppings(QString accountKey, qint64 accountId, qint64 locationId,
                                                      int itemsPerPage = 500, QString searchText = {});
    // A topping whose options do not all read (`options` not a list, an option that is no object or
    // whose price is no amount) fails as an unreadable record: the edit page saves what it read.
    QCoro::Task<ToppingDetail> getTopping(QString accountKey, qint64 locationId, QString toppingId);
    QCoro::Task<QList<ToppingLinkedProductRow>> getLinkedProducts(QString accountKey, qint64 locationId,
                                                                  QString toppingId);
    // `options`: one object per option ("topping_option_name", "price"), sent unchanged. A blank
    // description is not sent. Gives the new topping's id when the back office names it.
    QCoro::Task<std::optional<QString>> createTopping(QString accountKey, qint64 accountId, qint64 locationId,
                                                      QString toppingName, std::optional<QString> description,
                                                      QJsonArray options);
    // `options` as for createTopping, with "topping_option_id" for the options that have one. The
    // description is always sent, an empty one clears it.
    QCoro::Task<void> updateTopping(QString accountKey, qint64 accountId, qint64 locationId, QString toppingId,
                                    QString toppingName, QString description, QJsonArray options);
    QCoro::Task<void> deleteTopping(QString accountKey, qint64 locationId, QString toppingId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
