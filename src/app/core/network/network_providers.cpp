/*
 * Wires the REST clients to the session manager, the API constants and the session-expiry
 * handling. The signed-in registry gets a callback that passes an account key on to the
 * coordinator's event loop, while the clients made by environment name get an empty callback. Both
 * take their constants through settingsOf.
 */
#include "core/network/network_providers.h"

#include "core/account/account_providers.h"
#include "core/account/session_expiry_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/utils/async.h"

namespace qev {

namespace {
HaveroApiSettings settingsOf(Ref &ref) {
    HaveroApiSettings settings;
    settings.constants = *ref.watch(apiConstantsProvider);
    return settings;
}
} // namespace

const Provider<SessionExpiredCallback> sessionExpiredCallbackProvider{
    "sessionExpiredCallbackProvider", [](Ref &ref) {
        // Held weakly, so a client that keeps the callback does not keep the coordinator alive; a
        // report that comes after its end is dropped.
        std::weak_ptr<SessionExpiredCoordinator> coordinator = ref.watch(sessionExpiredCoordinatorProvider);
        return SessionExpiredCallback([coordinator](const QString &accountKey) {
            // Queued: the failing request (and its client, which the handling drops) ends first.
            auto c = coordinator.lock();
            if (!c) return;
            // The coordinator is also the context object: Qt discards the queued call if it is
            // destroyed first, which is what lets the inner lambda hold a plain pointer.
            QMetaObject::invokeMethod(
                c.get(),
                [c = c.get(), accountKey] {
                    startDetached(c->notifySessionExpired(accountKey), QStringLiteral("Session expiry handling"));
                },
                Qt::QueuedConnection);
        });
    }};

const Provider<ApiClientRegistry> apiClientRegistryProvider{
    "apiClientRegistryProvider", [](Ref &ref) {
        return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider),
                                                   *ref.watch(sessionExpiredCallbackProvider), settingsOf(ref));
    }};

const ProviderFamily<HaveroApi, QString> haveroApiProvider{"haveroApiProvider", [](Ref &ref, QString environment) {
                                                               return std::make_shared<HaveroApi>(
                                                                   std::nullopt, std::move(environment),
                                                                   SessionExpiredCallback(), settingsOf(ref));
                                                           }};

} // namespace qev
