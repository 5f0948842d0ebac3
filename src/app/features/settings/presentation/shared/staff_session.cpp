#include "features/settings/presentation/shared/staff_session.h"

#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/network/api_path.h"
#include "core/providers/provider_container.h"
#include "features/settings/data/datasources/login_account_remote_data_source.h"
#include "features/settings/domain/staff_roles.h"
#include "features/settings/presentation/providers/staff_providers.h"

namespace qev {

std::optional<AccountConfig> currentAccountConfig(const QObject *context) {
    std::optional<AccountSession> session;
    try {
        session = ProviderContainer::of(context).read(sessionManagerProvider)->currentSession();
    } catch (const ProviderStateError &) {
        // A page still being built is in no window yet: it knows no account until it is shown.
        return std::nullopt;
    }
    if (!session) return std::nullopt;
    return session->config();
}

QCoro::Task<bool> signedInUserIsOwner(const QObject *context) {
    const std::optional<AccountConfig> config = currentAccountConfig(context);
    if (!config) co_return false;
    const auto account = ProviderContainer::of(context).read(loginAccountRemoteDataSourceProvider);
    try {
        const QJsonObject me = co_await account->getMe(config->accountKey);
        co_return isOwnerRecord(me);
    } catch (...) {
        // Not knowing who signed in: not the owner.
        co_return false;
    }
}

QString staffroutes::edit(const QString &userId) { return list + QLatin1Char('/') + encodePathSegment(userId); }

} // namespace qev
