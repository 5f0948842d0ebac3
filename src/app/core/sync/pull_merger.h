#pragma once

#include "core/offline/document_database.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace qev {

class Clock;
class DocumentStore;
struct OfflineDocument;

enum class MergeDecision { accept, skip, conflict };

struct MergeResult {
    MergeDecision decision = MergeDecision::accept;
    std::optional<QString> reason; // none for `accept`
};

// Decides, record by record, whether a pulled row replaces the local document, and writes it.
class PullMerger {
public:
    PullMerger(std::shared_ptr<DocumentStore> documents, std::shared_ptr<const Clock> clock);

    // Fails with JsonReadError when the row's "id", "updatedAt" or "deleted" has the wrong type,
    // and with the database's failure. `now`: the time to stamp on the document (a pull reads the
    // clock once per page: reading the system's local time costs as much as the rest of a merge);
    // none reads the clock.
    QCoro::Task<MergeResult> mergeRecord(QString accountId, QString entity, QJsonObject row,
                                         std::optional<qint64> now = std::nullopt);
    // The merges (and whatever else the database writes) until it is finished reach the file
    // together: one write for a page of records.
    DocumentDatabase::WriteBatch batchWrites();

private:
    QCoro::Task<void> insertNew(const QString &accountId, const QString &entity, const QString &id,
                                const QJsonObject &row, qint64 serverTime, qint64 now);
    QCoro::Task<MergeResult> updateExisting(const OfflineDocument &document, const QJsonObject &row, qint64 serverTime,
                                            qint64 now);

    std::shared_ptr<DocumentStore> m_documents;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace qev
