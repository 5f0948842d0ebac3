#pragma once

#include "core/account/account_session.h"
#include "core/account/location.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace qev {

class InitializationRemoteDataSource;
class SessionManager;

// Makes a store the account's current store: loads its parameters and saves store id, name,
// store list and parameters into the account's configuration and session.
class LocationInitializationService {
public:
    LocationInitializationService(std::shared_ptr<SessionManager> sessionManager,
                                  std::shared_ptr<InitializationRemoteDataSource> remote);

    // The account's session after the change. Fails with PlainError when the account has no
    // session, or when the session does not show the saved store afterwards; failures of the
    // parameter load and of the save pass unchanged. Nothing done before a failure is undone.
    QCoro::Task<AccountSession> initializeLocation(QString accountKey, QList<Location> locations, Location location);

private:
    std::shared_ptr<SessionManager> m_sessionManager;
    std::shared_ptr<InitializationRemoteDataSource> m_remote;
};

} // namespace qev
