/*
 * Barcodes and name prefixes of a document are written as lookup records that lead back to its id.
 * indexDocument() runs both parts in one transaction, the barcode first, so a name that fails also
 * discards the barcode entry. A name is normalised, split into tokens and expanded into prefixes,
 * and the id is added to the list kept under each prefix.
 */
#include "core/offline/index_store.h"

#include "core/offline/barcode_indexer.h"
#include "core/offline/document_database.h"
#include "core/offline/name_indexer.h"
#include "core/offline/text_normalizer.h"
#include "core/utils/json_readers.h"

#include <QJsonArray>

namespace qev {

const QString IndexStore::barcodeStoreName = QStringLiteral("barcode_index");
const QString IndexStore::namePrefixStoreName = QStringLiteral("name_prefix_index");

IndexStore::IndexStore(std::shared_ptr<DocumentDatabase> database) : m_database(std::move(database)) {}

QCoro::Task<void> IndexStore::indexDocument(QJsonObject data, QString entity, QString id) {
    // The lambda may capture the parameters by reference because transaction() runs it to its end
    // before the coroutine returns.
    m_database->transaction([&](DatabaseTransaction &txn) {
        const QString barcode = json::textOr(data, QStringLiteral("barcode"));
        if (!barcode.isEmpty()) indexBarcode(txn, barcode, entity, id);
        const QString name = json::textOr(data, QStringLiteral("name"));
        if (!name.isEmpty()) indexName(txn, name, entity, id);
    });
    co_return;
}

void IndexStore::indexBarcode(DatabaseTransaction &txn, const QString &barcode, const QString &entity,
                              const QString &id) {
    const QString code = BarcodeIndexer::normalize(barcode);
    // A barcode can hold text and still normalise to nothing; without this check such rows would
    // share the key "<entity>:".
    if (code.isEmpty()) return;
    // The record indexed last with a barcode owns it.
    txn.put(barcodeStoreName, entity + QLatin1Char(':') + code, QJsonObject{{QStringLiteral("id"), id}});
}

void IndexStore::indexName(DatabaseTransaction &txn, const QString &name, const QString &entity, const QString &id) {
    const QString idsKey = QStringLiteral("ids");
    for (const QString &prefix : NameIndexer::buildPrefixes(tokenize(normalizeText(name)))) {
        const QString key = entity + QLatin1Char(':') + prefix;
        QStringList ids;
        if (const auto record = txn.get(namePrefixStoreName, key)) {
            for (const QJsonValue &v : json::arrayOrNull(*record, idsKey).value_or(QJsonArray())) {
                // Throwing leaves the transaction body, so prefixes already put for this row are
                // not written either.
                if (!v.isString())
                    throw JsonReadError(idsKey, QStringLiteral("expected string, got %1").arg(json::kindName(v)));
                ids.append(v.toString());
            }
            // An id already listed keeps its place, so indexing a document again neither
            // duplicates it nor makes it newer.
            if (!ids.contains(id)) {
                ids.append(id);
                // The oldest ids stand at the front and are dropped first: with 2000 stored,
                // adding one makes 2001 and the first is erased.
                if (ids.size() > maxIdsPerPrefix) ids.erase(ids.begin(), ids.end() - maxIdsPerPrefix);
            }
        } else {
            ids.append(id);
        }
        txn.put(namePrefixStoreName, key, QJsonObject{{idsKey, QJsonArray::fromStringList(ids)}});
    }
}

} // namespace qev
