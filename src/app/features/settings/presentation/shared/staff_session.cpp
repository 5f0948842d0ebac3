#include "features/settings/presentation/shared/staff_session.h"

#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/network/api_path.h"
#include "core/providers/provider_container.h"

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

QString staffroutes::edit(const QString &userId) { return list + QLatin1Char('/') + encodePathSegment(userId); }

} // namespace qev
