/*
 * Takes the account and store ids from the current session and puts them into request queries and
 * bodies.
 */
#include "features/settings/data/settings_session_payload.h"

#include "core/account/session_manager.h"

namespace qev {

QJsonObject SettingsSessionPayload::ids() const {
    return QJsonObject{{QStringLiteral("accountId"), accountId}, {QStringLiteral("locationId"), locationId}};
}

QJsonObject SettingsSessionPayload::withIds(QJsonObject body) const {
    // insert() replaces a key that is already there, so ids the caller left in the body give way
    // to the session's.
    body.insert(QStringLiteral("accountId"), accountId);
    body.insert(QStringLiteral("locationId"), locationId);
    return body;
}

std::optional<SettingsSessionPayload> settingsSessionPayload(SessionManager &sessions) {
    const std::optional<AccountSession> session = sessions.currentSession();
    if (!session) return std::nullopt;
    const AccountConfig &config = session->config();
    if (config.accountKey.isEmpty() || !config.locationId) return std::nullopt;
    SettingsSessionPayload payload;
    payload.accountKey = config.accountKey;
    // The id goes out as a number when there is one and otherwise as the key's text, hence the
    // QJsonValue field.
    payload.accountId = config.accountId ? QJsonValue(*config.accountId) : QJsonValue(config.accountKey);
    payload.locationId = *config.locationId;
    return payload;
}

} // namespace qev
