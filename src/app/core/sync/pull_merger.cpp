/*
 * Turns one pulled server row into at most one write on the document store. The row's id, deletion
 * flag and timestamp are read first, so a malformed row fails before the store is touched; then
 * the local copy decides between delete, insert, conflict mark, update and skip. Ages are compared
 * through the server timestamp kept with the document, not its local modification time, so both
 * sides come from the server's clock. A timestamp of 0 stands for "unknown" throughout.
 */
#include "core/sync/pull_merger.h"

#include "core/offline/document_store.h"
#include "core/offline/offline_document.h"
#include "core/utils/clock.h"
#include "core/utils/json_readers.h"

namespace qev {

namespace {

const QString idKey = QStringLiteral("id");
const QString updatedAtKey = QStringLiteral("updatedAt");
const QString deletedKey = QStringLiteral("deleted");
const QString createdAtKey = QStringLiteral("createdAt");

// Absent and null both give no value, while a present value of another type, such as the string
// "1700", throws and names the key.
std::optional<qint64> wholeNumber(const QJsonObject &row, const QString &key) {
    const QJsonValue v = row.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    const auto whole = v.isDouble() ? json::checkedInteger(v) : std::nullopt;
    if (!whole) throw JsonReadError(key, QStringLiteral("expected an integer, got %1").arg(json::kindName(v)));
    return whole;
}

} // namespace

PullMerger::PullMerger(std::shared_ptr<DocumentStore> documents, std::shared_ptr<const Clock> clock)
    : m_documents(std::move(documents)), m_clock(std::move(clock)) {}

DocumentDatabase::WriteBatch PullMerger::batchWrites() { return m_documents->batchWrites(); }

QCoro::Task<MergeResult> PullMerger::mergeRecord(QString accountId, QString entity, QJsonObject row,
                                                 std::optional<qint64> now) {
    const QString id = json::textOr(row, idKey);
    // Without an id there is no local document to match, so the row is reported as skipped and the
    // rest of the page can go on.
    if (id.isEmpty()) co_return MergeResult{MergeDecision::skip, QStringLiteral("Missing ID in server data")};
    const std::optional<bool> deleted = [&]() -> std::optional<bool> {
        const QJsonValue v = row.value(deletedKey);
        if (v.isUndefined() || v.isNull()) return std::nullopt;
        if (!v.isBool())
            throw JsonReadError(deletedKey, QStringLiteral("expected a boolean, got %1").arg(json::kindName(v)));
        return v.toBool();
    }();
    const qint64 serverTime = wholeNumber(row, updatedAtKey).value_or(0);

    const std::optional<OfflineDocument> document = co_await m_documents->get(entity, id);

    // Deletion is settled before the dirty check and the time comparison, so it applies whatever
    // the local state or the row's age. A deleted row with no local document is accepted without a
    // write.
    if (deleted.value_or(false)) {
        if (document) co_await m_documents->softDelete(entity, id);
        co_return MergeResult{MergeDecision::accept, std::nullopt};
    }

    if (!document) {
        co_await insertNew(accountId, entity, id, row, serverTime, now ? *now : m_clock->nowSeconds());
        co_return MergeResult{MergeDecision::accept, std::nullopt};
    }

    if (document->sync.state == SyncState::dirty) {
        const qint64 localTime = document->sync.serverUpdatedAt.value_or(0);
        // With a stored server time of 100, a row stamped 100 or without a stamp leaves the local
        // edit alone; one stamped 120 goes on to the conflict mark. That mark does not store the
        // server's row.
        if (serverTime < 1 || localTime >= serverTime)
            co_return MergeResult{MergeDecision::skip, QStringLiteral("Local changes take precedence")};
        co_await m_documents->markConflict(entity, id, QStringLiteral("Server updated while local changes pending"));
        co_return MergeResult{MergeDecision::conflict, QStringLiteral("Local dirty, server newer")};
    }

    co_return co_await updateExisting(*document, row, serverTime, now ? *now : m_clock->nowSeconds());
}

QCoro::Task<void> PullMerger::insertNew(const QString &accountId, const QString &entity, const QString &id,
                                        const QJsonObject &row, qint64 serverTime, qint64 now) {
    OfflineDocument document;
    document.id = id;
    document.entity = entity;
    document.data = row;
    document.meta.accountId = accountId;
    const QJsonValue createdAt = row.value(createdAtKey);
    // Unlike "updatedAt", a "createdAt" of the wrong type is no error: the local time takes its
    // place.
    const auto createdAtNumber = createdAt.isDouble() ? json::checkedInteger(createdAt) : std::nullopt;
    document.meta.createdAt = createdAtNumber.value_or(now);
    document.meta.updatedAt = now;
    document.meta.deleted = false;
    document.sync.state = SyncState::synced;
    document.sync.serverUpdatedAt = serverTime;
    document.sync.lastSyncAt = now;
    co_await m_documents->upsert(document);
}

QCoro::Task<MergeResult> PullMerger::updateExisting(const OfflineDocument &document, const QJsonObject &row,
                                                    qint64 serverTime, qint64 now) {
    const qint64 localTime = document.sync.serverUpdatedAt.value_or(0);
    // Equal stamps count as not newer, so rows read again through a pull's overlap end here
    // without a write.
    if (serverTime > 0 && localTime >= serverTime)
        co_return MergeResult{MergeDecision::skip, QStringLiteral("Server data is not newer")};
    // When neither side has a timestamp, both checks let the row through and it is written again
    // on each pull.
    if (serverTime == 0 && localTime > 0)
        co_return MergeResult{MergeDecision::skip,
                              QStringLiteral("Server data has null updatedAt, local has timestamp")};

    OfflineSync sync;
    sync.state = SyncState::synced;
    sync.serverUpdatedAt = serverTime;
    sync.lastSyncAt = now;
    const OfflineDocument updated = document.copyWith(sync, row, document.meta.copyWith(now));
    co_await m_documents->upsert(updated);
    co_return MergeResult{MergeDecision::accept, std::nullopt};
}

} // namespace qev
