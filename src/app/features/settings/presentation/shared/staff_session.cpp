#include "features/settings/presentation/shared/staff_session.h"

#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/network/api_path.h"
#include "core/providers/provider_container.h"

namespace qev {

std::optional<AccountConfig> currentAccountConfig(const QObject *context) {
    const std::optional<AccountSession> session =
        ProviderContainer::of(context).read(sessionManagerProvider)->currentSession();
    if (!session) return std::nullopt;
    return session->config();
}

QString staffroutes::edit(const QString &userId) { return list + QLatin1Char('/') + encodePathSegment(userId); }

} // namespace qev
