/*
 * Brings products' topping lists in line with a changed set of products for one topping. The id
 * sets are normalized and compared, then each gained or lost product has its list read, adjusted
 * and written back before the next one starts.
 */
#include "features/products/presentation/utils/topping_link_sync.h"

#include "features/pos/data/datasources/product_remote_data_source.h"

namespace qev {

namespace toppinglinks {
QStringList normalizeIds(const QStringList &ids) {
    QStringList out;
    for (const QString &id : ids) {
        const QString trimmed = id.trimmed();
        if (!trimmed.isEmpty() && !out.contains(trimmed)) out << trimmed;
    }
    return out;
}
} // namespace toppinglinks

// The arguments are taken by value so that they live in the coroutine across its waits; references
// could outlive what they refer to.
QCoro::Task<void> syncToppingLinkedProducts(QString accountKey, qint64 accountId, qint64 locationId,
                                            QStringList idsBefore, std::shared_ptr<ProductRemoteDataSource> products,
                                            QStringList idsAfter, QString toppingId) {
    const QStringList before = toppinglinks::normalizeIds(idsBefore);
    const QStringList after = toppinglinks::normalizeIds(idsAfter);
    QStringList added;
    for (const QString &id : after)
        if (!before.contains(id)) added << id;
    QStringList removed;
    for (const QString &id : before)
        if (!after.contains(id)) removed << id;
    if (added.isEmpty() && removed.isEmpty()) co_return;

    const QString topping = toppingId.trimmed();
    // With 1 and 2 before and 2 and 3 after, product 3 gains the topping first, then product 1
    // loses it, and product 2 is not requested.
    for (const QString &productId : added + removed) {
        QCoro::Task<QStringList> read = products->getProductToppingIdsStrict(accountKey, locationId, productId);
        QStringList list = toppinglinks::normalizeIds(co_await std::move(read));
        if (added.contains(productId)) {
            // The product may already name the topping, for instance when a sync is repeated; the
            // check avoids a second entry.
            if (!list.contains(topping)) list << topping;
        } else {
            list.removeAll(topping);
        }
        QCoro::Task<void> write = products->updateProductToppings(accountKey, accountId, locationId, productId, list);
        co_await std::move(write);
    }
}

} // namespace qev
