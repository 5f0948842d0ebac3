/*
 * Makes one store current for an account: loads the store's parameters, saves them with the store
 * and the store list through the session manager, then fetches the session again and checks that
 * the save shows in it. The session found at the start only proves that there is one; the result
 * is the session read after the save. Both collaborators are copied into locals before the first
 * await, so the coroutine does not rely on this object once suspended.
 */
#include "features/initialization/domain/services/location_initialization_service.h"

#include "core/account/session_manager.h"
#include "core/exceptions/plain_error.h"
#include "features/initialization/data/datasources/initialization_remote_data_source.h"

namespace qev {

LocationInitializationService::LocationInitializationService(std::shared_ptr<SessionManager> sessionManager,
                                                             std::shared_ptr<InitializationRemoteDataSource> remote)
    : m_sessionManager(std::move(sessionManager)), m_remote(std::move(remote)) {}

QCoro::Task<AccountSession> LocationInitializationService::initializeLocation(QString accountKey,
                                                                              QList<Location> locations,
                                                                              Location location) {
    const auto sessions = m_sessionManager;
    const auto remote = m_remote;
    // Asked before the request, so an account without a session costs no call and changes nothing.
    if (!sessions->getSession(accountKey))
        throw PlainError(QStringLiteral("No active session for account ") + accountKey);

    const QJsonObject parameters = co_await remote->getConfig(accountKey, location.locationId);
    AccountConfigChanges changes;
    changes.locationId = location.locationId;
    changes.locationName = location.locationName;
    changes.locations = locations;
    changes.systemParameters = parameters;
    co_await sessions->saveAccountConfig(accountKey, changes);

    const auto session = sessions->getSession(accountKey);
    if (!session) throw PlainError(QStringLiteral("Session not found after initialization"));
    const AccountConfig &config = session->config();
    if (config.locationId != location.locationId)
        throw PlainError(QStringLiteral("Failed to update locationId in session"));
    // Starts as the store passed in and is replaced by the first saved row with its id: with ids 3
    // and 5 saved and 5 chosen, the name tested below is that of row 5. If no row matches, the
    // passed name is tested.
    Location saved = location;
    if (config.locations) {
        for (const Location &candidate : *config.locations) {
            if (candidate.locationId == location.locationId) {
                saved = candidate;
                break;
            }
        }
    }
    if (!config.locations || saved.locationName.isEmpty())
        throw PlainError(QStringLiteral("Location name not saved in account config"));
    if (!config.systemParameters) throw PlainError(QStringLiteral("System parameters not saved in account config"));
    co_return *session;
}

} // namespace qev
