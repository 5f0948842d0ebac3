/*
 * Runs the three start-up steps one after another, so a step that throws keeps the later ones from
 * running.
 */
#include "features/initialization/domain/services/offline_sync_starter.h"

namespace qev {

QCoro::Task<void> openDatabaseAndStartSync(std::shared_ptr<OfflineSyncStarter> starter, QString accountKey) {
    co_await starter->openForAccount(accountKey);
    co_await starter->startForAccount(accountKey);
    co_await starter->syncNow();
}

} // namespace qev
