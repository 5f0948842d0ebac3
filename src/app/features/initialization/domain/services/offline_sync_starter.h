#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

// What a staff sign-in and a store choice start for the account: its offline database and its
// background sync. Each operation stands for the offline and sync modules' own.
class OfflineSyncStarter {
public:
    virtual ~OfflineSyncStarter() = default;

    // OfflineModule.openForAccount: opens the account's database (closing another account's).
    virtual QCoro::Task<void> openForAccount(QString accountKey) = 0;
    // SyncModule.startForAccount: starts the account's sync scheduler, whose first cycle begins at
    // once. The sync adapter names the account on each call, so nothing else needs binding.
    virtual QCoro::Task<void> startForAccount(QString accountKey) = 0;
    // SyncModule.syncNow.
    virtual QCoro::Task<void> syncNow() = 0;
};

// Opens the account's database, starts its sync and asks for a sync, in this order, each awaited.
// The first cycle already holds the account's sync lock, so the last step returns without waiting
// for it.
QCoro::Task<void> openDatabaseAndStartSync(std::shared_ptr<OfflineSyncStarter> starter, QString accountKey);

} // namespace qev
