#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

class DocumentDatabase;

// The pull cursors of one database, in the store "sync_state" under "<accountId>:<entity>".
class SyncStateStore {
public:
    static const QString storeName;

    explicit SyncStateStore(std::shared_ptr<DocumentDatabase> database);

    // 0 when the account has no cursor for the entity.
    QCoro::Task<qint64> getLastPulledAt(QString accountId, QString entity);
    QCoro::Task<void> setLastPulledAt(QString accountId, QString entity, qint64 value);

private:
    std::shared_ptr<DocumentDatabase> m_database;
};

} // namespace qev
