#pragma once

#include "features/products/data/models/discount_records.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

class ApiClientRegistry;

// The back office's discount catalog. Each operation picks the account's REST client from the
// registry by the account key it is given; the source holds nothing else, caches nothing, and
// every call carries the store's id as the query parameter "locationId".
//
// Failures, all described (a kind, and the back office's words when it gave any): a failure of
// the REST client becomes its AppException kind (404 gives NotFoundException "Not found"); a
// refusal (`success` false, whatever rows it carries), a reply that is not a JSON object or
// `data` of another shape than the read expects fails as reply::accepted says, never as an empty
// list; a write answered by a body that is not JSON (a web page, broken JSON) is not done
// (reply::acceptedWrite). Anything else (an account without session) becomes a ServerException
// "<operation's prefix><its text>". An id that cannot be one path segment fails with
// ValidationException "Invalid id" before any request.
class DiscountRemoteDataSource {
public:
    explicit DiscountRemoteDataSource(std::shared_ptr<ApiClientRegistry> registry);

    // The first 500 discounts, newest first, whose text matches (blanks at either end are not
    // sent; an empty text matches all), and the back office's count. The rows are `data`, or the
    // list under `data`.`data`; a row without an id is left out.
    QCoro::Task<DiscountSearchResult> searchDiscounts(QString accountKey, qint64 accountId, qint64 locationId,
                                                      QString searchText);
    QCoro::Task<DiscountDetail> getDiscount(QString accountKey, QString discountId, qint64 locationId);
    // `value` is a percentage for "PERCENT", whole currency units for "AMOUNT".
    QCoro::Task<void> createDiscount(QString accountKey, qint64 accountId, qint64 locationId, QString discountName,
                                     QString discountType, double value);
    QCoro::Task<void> updateDiscount(QString accountKey, QString discountId, qint64 locationId, QString discountName,
                                     QString discountType, double value);
    QCoro::Task<void> deleteDiscount(QString accountKey, QString discountId, qint64 locationId);

private:
    std::shared_ptr<ApiClientRegistry> m_registry;
};

} // namespace qev
