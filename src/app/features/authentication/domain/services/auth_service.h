#pragma once

#include "features/authentication/domain/models/login_result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace qev {

class AuthRemoteDataSource;
class Clock;
class InitializationRemoteDataSource;
class LocationInitializationService;
class OfflineSyncStarter;
class SessionManager;
struct UserDto;

// Signs a user in: token, user information, the account stored and made active with its session
// and, for a staff user, the assigned store set up with its database open and sync started. An
// owner chooses a store afterwards.
class AuthService {
public:
    // What a sign-in uses. The sources are asked at the step that needs them, so a sign-in that
    // fails early builds nothing it would not use.
    struct Dependencies {
        std::shared_ptr<SessionManager> sessionManager;
        // The back office of an environment ("test", "pro") and its base URL.
        std::function<std::shared_ptr<AuthRemoteDataSource>(const QString &environment)> authRemote;
        std::function<QString(const QString &environment)> baseUrl;
        // The staff user's store set-up.
        std::function<std::shared_ptr<InitializationRemoteDataSource>()> storeList;
        std::function<std::shared_ptr<LocationInitializationService>()> storeSetUp;
        std::function<std::shared_ptr<OfflineSyncStarter>()> syncStarter;
        std::shared_ptr<const Clock> clock; // the system clock when empty
    };

    explicit AuthService(Dependencies dependencies);

    // `accountInput` is "<domain>.<environment>" ("app.test", "app.pro"); the password is sent as
    // given; `userName` is the typed name without its environment suffix. Every failure ends the
    // sign-in unchanged; steps already done stay done.
    QCoro::Task<LoginResult> login(QString accountInput, QString password, QString userName);

private:
    static QCoro::Task<void> bootstrapStaffLocation(Dependencies deps, QString accountKey, qint64 locationId,
                                                    UserDto user);

    Dependencies m_deps;
};

} // namespace qev
