/*
 * Offline documents are turned into database records and back. A soft delete or a change of sync
 * state reads the stored document, derives a changed copy and writes that copy over the whole
 * record. The coroutines here await nothing, so no other coroutine of the thread can run between
 * such a read and its write. Writes are single commits, which the database refuses while a
 * transaction is running on it.
 */
#include "core/offline/document_store.h"

#include "core/offline/document_database.h"
#include "core/utils/clock.h"

namespace qev {

const QString DocumentStore::storeName = QStringLiteral("documents");

DocumentStore::DocumentStore(std::shared_ptr<DocumentDatabase> database, std::shared_ptr<const Clock> clock)
    : m_database(std::move(database)), m_clock(std::move(clock)) {
    // Counts are answered from these without parsing every document.
    m_database->ensureIndexes(storeName, {QStringLiteral("entity"), QStringLiteral("meta.deleted")});
}

// Entity "item" with id "7" gives "item:7"; reads, writes and removals must build the key the same
// way to meet the same record.
QString DocumentStore::makeKey(const QString &entity, const QString &id) { return entity + QLatin1Char(':') + id; }

std::optional<OfflineDocument> DocumentStore::read(const QString &entity, const QString &id) const {
    const auto value = m_database->get(storeName, makeKey(entity, id));
    if (!value) return std::nullopt;
    return OfflineDocument::fromJson(*value);
}

void DocumentStore::write(const OfflineDocument &document) {
    // The text is taken unchecked, so toJsonBytes() has to give one valid object without line
    // breaks, or the file's one line per record is lost.
    m_database->putWrittenJson(storeName, makeKey(document.entity, document.id), document.toJsonBytes());
}

QCoro::Task<void> DocumentStore::upsert(OfflineDocument document) {
    write(document);
    co_return;
}

QCoro::Task<std::optional<OfflineDocument>> DocumentStore::get(QString entity, QString id) {
    co_return read(entity, id);
}

QCoro::Task<void> DocumentStore::softDelete(QString entity, QString id) {
    const auto doc = read(entity, id);
    // An unknown document is no error: nothing is written and the task completes.
    if (!doc) co_return;
    write(doc->copyWith(doc->sync.copyWith(SyncState::pendingDelete), std::nullopt,
                        doc->meta.copyWith(m_clock->nowSeconds(), true)));
}

QCoro::Task<void> DocumentStore::hardDelete(QString entity, QString id) {
    m_database->remove(storeName, makeKey(entity, id));
    co_return;
}

QCoro::Task<void> DocumentStore::markSynced(QString entity, QString id, qint64 serverUpdatedAt) {
    const auto doc = read(entity, id);
    if (!doc) co_return;
    write(doc->copyWith(doc->sync.copyWith(SyncState::synced, serverUpdatedAt, m_clock->nowSeconds())));
}

QCoro::Task<void> DocumentStore::markConflict(QString entity, QString id, QString reason) {
    const auto doc = read(entity, id);
    if (!doc) co_return;
    write(doc->copyWith(doc->sync.copyWith(SyncState::conflict, std::nullopt, std::nullopt, reason)));
}

QCoro::Task<int> DocumentStore::count(QString entity) {
    // Both paths are the ones indexed in the constructor; a path changed here has to change there
    // too.
    co_return m_database->count(storeName,
                                DatabaseFilter::all({DatabaseFilter::equals(QStringLiteral("entity"), entity),
                                                     DatabaseFilter::notEquals(QStringLiteral("meta.deleted"), true)}));
}

} // namespace qev
