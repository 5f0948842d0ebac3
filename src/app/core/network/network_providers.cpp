#include "core/network/network_providers.h"

#include "core/account/account_providers.h"
#include "core/constants/api_constants_provider.h"

namespace {
HaveroApiSettings settingsOf(Ref &ref) {
    HaveroApiSettings settings;
    settings.constants = *ref.watch(apiConstantsProvider);
    return settings;
}
} // namespace

const Provider<SessionExpiredCallback> sessionExpiredCallbackProvider{
    "sessionExpiredCallbackProvider", [](Ref &) { return SessionExpiredCallback([](const QString &) {}); }};

const Provider<ApiClientRegistry> apiClientRegistryProvider{
    "apiClientRegistryProvider", [](Ref &ref) {
        return std::make_shared<ApiClientRegistry>(ref.watch(sessionManagerProvider),
                                                   *ref.watch(sessionExpiredCallbackProvider),
                                                   settingsOf(ref));
    }};

const ProviderFamily<HaveroApi, QString> haveroApiProvider{
    "haveroApiProvider", [](Ref &ref, QString environment) {
        return std::make_shared<HaveroApi>(std::nullopt, std::move(environment),
                                           SessionExpiredCallback(), settingsOf(ref));
    }};
