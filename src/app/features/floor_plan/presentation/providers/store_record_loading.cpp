#include "features/floor_plan/presentation/providers/store_record_loading.h"

#include "core/network/api_client_registry.h"
#include "core/network/api_failure.h"
#include "core/network/back_office_failure.h"
#include "core/network/havero_api.h"
#include "core/network/network_providers.h"

namespace qev::storerecords {

void retryLater(const std::shared_ptr<PosStoreScopeNotifier> &scope, const Ref &ref) {
    scope->noteFailedLoad([ref] {
        if (ref.isActive()) ref.invalidateSelf();
    });
}

// One request of a record entry: ids beside "params" in the body (POST) or in the query (GET).
// A failure of the REST client is tried again at the scope's next sync(); every failure passes
// described.
QCoro::Task<ApiResponse> fetch(Ref &ref, const std::shared_ptr<PosStoreScopeNotifier> &scopeNotifier,
                               const PosStoreScope &scope, Method method, QString path, QJsonObject params) {
    // Taken before the request is guarded: an account without a session is an error (a
    // StateError), not empty, and is not tried again by itself.
    const std::shared_ptr<HaveroApi> client = ref.read(apiClientRegistryProvider)->clientFor(scope.accountKey);
    const QJsonObject ids{{QStringLiteral("accountId"), scope.accountIdValue()},
                          {QStringLiteral("locationId"), scope.locationIdValue()}};
    try {
        if (method == Method::Get) co_return co_await client->get(path, ids);
        QJsonObject body = ids;
        body.insert(QStringLiteral("params"), params);
        co_return co_await client->post(path, body);
    } catch (const ApiFailure &) {
        retryLater(scopeNotifier, ref);
        rethrowBackOfficeFailure(std::current_exception(),
                                 {QStringLiteral("Failed to load ") + path + QStringLiteral(": ")});
    }
}

QJsonObject shownFilter() {
    return QJsonObject{{QStringLiteral("disp_status"), QJsonObject{{QStringLiteral("equal"), QStringLiteral("1")}}}};
}

} // namespace qev::storerecords
