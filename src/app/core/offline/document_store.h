#pragma once

#include "core/offline/document_database.h"
#include "core/offline/offline_document.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class Clock;

// The offline documents of one database, in the store "documents" under "<entity>:<id>".
// Each operation is one read or one write of its own; a stored record of the wrong shape fails
// the operation with JsonReadError.
class DocumentStore {
public:
    static const QString storeName;

    DocumentStore(std::shared_ptr<DocumentDatabase> database, std::shared_ptr<const Clock> clock);

    QCoro::Task<void> upsert(OfflineDocument document);
    QCoro::Task<std::optional<OfflineDocument>> get(QString entity, QString id);
    // Marks the document deleted by the back office; it stays stored with its data.
    QCoro::Task<void> softDelete(QString entity, QString id);
    QCoro::Task<void> hardDelete(QString entity, QString id);
    QCoro::Task<void> markSynced(QString entity, QString id, qint64 serverUpdatedAt);
    QCoro::Task<void> markConflict(QString entity, QString id, QString reason);
    // Documents of the entity that are not marked deleted.
    QCoro::Task<int> count(QString entity);
    // Writes of the database made until it is finished go to the file together (a pull's page).
    DocumentDatabase::WriteBatch batchWrites() { return m_database->batchWrites(); }

private:
    static QString makeKey(const QString &entity, const QString &id);
    std::optional<OfflineDocument> read(const QString &entity, const QString &id) const;
    void write(const OfflineDocument &document);

    std::shared_ptr<DocumentDatabase> m_database;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace qev
