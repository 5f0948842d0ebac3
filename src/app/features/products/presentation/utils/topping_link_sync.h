#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <memory>

namespace qev {

class ProductRemoteDataSource;

// A topping is offered by a product when the product's own topping list names it; the back office
// only reads and writes such a list whole. This applies a change of the topping's product set:
// the products that gained it (in the order of `idsAfter`), then those that lost it (in the order
// of `idsBefore`), each read and then written with its whole list, the topping added or removed
// (a product is written even when its list came out unchanged). Strictly one request after the
// other. Nothing changed, nothing is sent.
//
// A product's list is read strictly: a reply that does not hold the list fails, because writing
// back a list that was not read would drop the product's other toppings. The first failure of a
// read or a write ends the sync and is passed on unchanged; the products before it are written,
// the rest untouched. Running it again with the same sets repeats every step and gives the same
// lists.
//
// Ids are compared trimmed; blank ids count for nothing.
QCoro::Task<void> syncToppingLinkedProducts(QString accountKey, qint64 accountId, qint64 locationId,
                                            QStringList idsBefore, std::shared_ptr<ProductRemoteDataSource> products,
                                            QStringList idsAfter, QString toppingId);

namespace toppinglinks {
// The ids trimmed, blank ones dropped, each once in the order of its first occurrence.
QStringList normalizeIds(const QStringList &ids);
} // namespace toppinglinks

} // namespace qev
