#pragma once

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>

namespace qev {

class DatabaseTransaction;
class DocumentDatabase;

// Search indexes of one database: "barcode_index" maps "<entity>:<normalised barcode>" to
// {"id": document id}; "name_prefix_index" maps "<entity>:<name prefix>" to {"ids": [...]},
// oldest first, at most 2000. Index records are only ever added to.
class IndexStore {
public:
    static const QString barcodeStoreName;
    static const QString namePrefixStoreName;
    static constexpr int maxIdsPerPrefix = 2000;

    explicit IndexStore(std::shared_ptr<DocumentDatabase> database);

    // Indexes one pulled row under its entity and document id, in one transaction: a "barcode"
    // or "name" of another type than text fails it and nothing of the row is indexed.
    QCoro::Task<void> indexDocument(QJsonObject data, QString entity, QString id);

private:
    static void indexBarcode(DatabaseTransaction &txn, const QString &barcode, const QString &entity,
                             const QString &id);
    static void indexName(DatabaseTransaction &txn, const QString &name, const QString &entity, const QString &id);

    std::shared_ptr<DocumentDatabase> m_database;
};

} // namespace qev
