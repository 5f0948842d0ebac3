#pragma once

#include "core/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

// How the home screen makes sure the signed-in account's offline store is open and its sync
// runs: `isOpenFor` tells whether the account's store is open already; `start` opens it (closing
// another account's) and starts its sync.
class HomeOfflineStarter {
public:
    virtual ~HomeOfflineStarter() = default;
    virtual bool isOpenFor(const QString &accountKey) const = 0;
    virtual QCoro::Task<void> start(QString accountKey) = 0;
};

// Over the instance's offline module and sync facade.
extern const Provider<HomeOfflineStarter> homeOfflineStarterProvider;

// One home screen's runs of the offline hook: a run is skipped while another runs, without a
// session and when the account's store is open; otherwise it opens the store and starts the sync.
// A failure only writes "Failed to initialize offline module: " and the failure; nothing is
// retried until the next run. Owned by the home screen; a run outlives it safely.
class HomeOfflineHook {
public:
    // Starts a run unless one is running; the task ends with the run.
    QCoro::Task<void> ensureOpen(ProviderContainer &container);
    bool isOpening() const { return *m_opening; }

private:
    std::shared_ptr<bool> m_opening = std::make_shared<bool>(false);
};

} // namespace qev
