/*
 * Keeps one cursor document per account and entity, written and read under the same composed key.
 * The database calls are made directly, without a co_await, so they run on the calling thread.
 */
#include "core/offline/sync_state_store.h"

#include "core/offline/document_database.h"
#include "core/offline/sync_state_cursor.h"

namespace qev {

const QString SyncStateStore::storeName = QStringLiteral("sync_state");

static QString cursorKey(const QString &accountId, const QString &entity) {
    return accountId + QLatin1Char(':') + entity;
}

SyncStateStore::SyncStateStore(std::shared_ptr<DocumentDatabase> database) : m_database(std::move(database)) {}

QCoro::Task<qint64> SyncStateStore::getLastPulledAt(QString accountId, QString entity) {
    const auto value = m_database->get(storeName, cursorKey(accountId, entity));
    // Only an absent document counts as 0; one lacking a member fails in fromJson.
    co_return value ? SyncStateCursor::fromJson(*value).lastPulledAt : 0;
}

QCoro::Task<void> SyncStateStore::setLastPulledAt(QString accountId, QString entity, qint64 value) {
    m_database->putJson(storeName, cursorKey(accountId, entity),
                        SyncStateCursor{accountId, entity, value}.toJsonBytes());
    co_return;
}

} // namespace qev
