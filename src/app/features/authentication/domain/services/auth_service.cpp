/*
 * Runs a sign-in as one coroutine: it fetches a token and the user, writes the account and its
 * settings through the session manager, then sets the session and makes the account active. The
 * store set-up of a staff user follows only once the session manager has been initialised. At the
 * end the session is read back and compared with the user, and a result is returned only when they
 * agree. A failure on the way leaves as an exception, with no rollback of earlier writes.
 */
#include "features/authentication/domain/services/auth_service.h"

#include "core/account/session_manager.h"
#include "core/exceptions/plain_error.h"
#include "core/utils/clock.h"
#include "features/authentication/data/datasources/auth_remote_data_source.h"
#include "features/initialization/data/datasources/initialization_remote_data_source.h"
#include "features/initialization/domain/services/location_initialization_service.h"
#include "features/initialization/domain/services/offline_sync_starter.h"

#include <QJsonArray>

namespace qev {

AuthService::AuthService(Dependencies dependencies) : m_deps(std::move(dependencies)) {
    // login reads the time through this pointer without a check, so it must be filled here.
    if (!m_deps.clock) m_deps.clock = std::make_shared<SystemClock>();
}

QCoro::Task<LoginResult> AuthService::login(QString accountInput, QString password, QString userName) {
    const Dependencies deps = m_deps; // this service may be rebuilt while the sign-in waits
    const auto sessions = deps.sessionManager;

    // "app.test" gives "app" and "test"; without a dot, value(1) is out of range and yields an
    // empty environment.
    const QStringList parts = accountInput.trimmed().split(QLatin1Char('.'));
    const QString domain = parts.value(0);
    const QString environment = parts.value(1);

    const auto remote = deps.authRemote(environment);
    // Arguments of awaited calls are named locals: GCC 12 mishandles temporaries in co_await.
    const LoginRequestDto request{userName.trimmed(), password, domain};
    const AuthResponseDto auth = co_await remote->login(request);
    const QString token = auth.token;
    const UserDto user = co_await remote->getMe(token);

    const bool isStaff = user.isStaffUser();
    // Checked before the first write, so this refusal leaves no account behind; it also makes the
    // later *user.locationId valid for staff.
    if (isStaff && !user.locationId) throw StaffWithoutStoreException();

    UserAccount account;
    account.id = user.id;
    account.mail = user.mail.value_or(QString());
    account.name = user.name;
    account.roles = QJsonArray::fromStringList(user.roles);
    account.token = token;
    account.refreshToken = token;
    account.lastActive = deps.clock->now();
    account.isActive = false;

    // A repeated sign-in refreshes the stored account instead of adding it a second time.
    if (co_await sessions->accountExists(account.id)) {
        co_await sessions->updateAccountTokens(account.id, token, token);
        co_await sessions->updateAccountInfo(account);
    } else {
        co_await sessions->addAccount(account);
    }
    co_await sessions->saveAccountDomainEnv(account.id, domain, environment);
    AccountConfigChanges changes;
    changes.userType = user.userType;
    changes.accountIdValue = user.accountId;
    changes.accountNo = user.accountNo;
    co_await sessions->saveAccountConfig(account.id, changes);
    // An owner chooses a store after every sign-in.
    if (!isStaff) co_await sessions->clearAccountLocationData(account.id);

    AccountConfig config;
    config.accountKey = user.id;
    config.domain = domain;
    config.mail = userName;
    config.name = user.name;
    config.orderFullname = user.name;
    config.baseUrl = deps.baseUrl(environment);
    config.env = environment;
    config.accountId = user.accountId;
    config.accountNo = user.accountNo;
    // An owner's session starts without a store, in step with the location data cleared above.
    if (isStaff) config.locationId = user.locationId;
    config.userType = user.userType;
    const AccountSession session(config, token, token);
    co_await sessions->setSessionAsync(session);
    co_await sessions->setActiveAccount(account.id);
    co_await sessions->initialize();

    if (isStaff) co_await bootstrapStaffLocation(deps, account.id, *user.locationId, user);

    // Other work can run during the awaits above, so the session is read again and must belong to
    // this user.
    const auto current = sessions->currentSession();
    if (!current || current->config().accountKey != user.id)
        throw PlainError(QStringLiteral("Session not available after login"));
    // Both sides are optionals, so a session without a store also counts as a mismatch.
    if (isStaff && current->config().locationId != user.locationId)
        throw PlainError(QStringLiteral("Failed to initialize staff location after login"));
    co_return LoginResult{account, isStaff};
}

// Static and with parameters taken by value, so the suspended coroutine relies on neither the
// service nor the caller's objects.
QCoro::Task<void> AuthService::bootstrapStaffLocation(Dependencies deps, QString accountKey, qint64 locationId,
                                                      UserDto user) {
    const auto remote = deps.storeList();
    const QList<LocationDto> rows = co_await remote->getMyLocations(accountKey);
    QList<Location> locations;
    for (const LocationDto &dto : rows) locations << dto.toLocation();

    std::optional<Location> chosen;
    for (const Location &location : locations) {
        if (location.locationId == locationId) {
            chosen = location;
            break;
        }
    }
    if (!chosen) {
        // The back office did not list the assigned store: the user still works there, under a
        // name of their own until the store list knows it.
        Location assigned;
        assigned.locationId = locationId;
        assigned.locationName = user.name;
        chosen = assigned;
    }
    // The set-up gets at least one store: with no rows, the chosen one stands alone in the list.
    if (locations.isEmpty()) locations = {*chosen};

    const auto locationService = deps.storeSetUp();
    const Location store = *chosen;
    co_await locationService->initializeLocation(accountKey, locations, store);
    const auto starter = deps.syncStarter();
    co_await openDatabaseAndStartSync(starter, accountKey);
}

} // namespace qev
