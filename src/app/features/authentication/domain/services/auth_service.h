#pragma once

#include "core/providers/provider_container.h"
#include "features/authentication/domain/models/login_result.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace qev {

class Clock;
class SessionManager;
struct UserDto;

// Signs a user in: token, user information, the account stored and made active with its session
// and, for a staff user, the assigned store set up with its database open and sync started. An
// owner chooses a store afterwards.
class AuthService {
public:
    AuthService(Ref ref, std::shared_ptr<SessionManager> sessionManager, std::shared_ptr<const Clock> clock = nullptr);

    // `accountInput` is "<domain>.<environment>" ("app.test", "app.pro"); the password is sent as
    // given; `userName` is the typed name without its environment suffix. Every failure ends the
    // sign-in unchanged; steps already done stay done.
    QCoro::Task<LoginResult> login(QString accountInput, QString password, QString userName);

private:
    QCoro::Task<void> bootstrapStaffLocation(QString accountKey, qint64 locationId, UserDto user);

    Ref m_ref;
    std::shared_ptr<SessionManager> m_sessionManager;
    std::shared_ptr<const Clock> m_clock;
};

} // namespace qev
