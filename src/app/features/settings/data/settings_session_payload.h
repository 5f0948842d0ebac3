#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qev {

class SessionManager;

// What the store setup editors (menus, layout, areas, tables) send about who asks, read from the
// current session at the moment they act: the account key picks the account's REST client and is
// never sent; "accountId" is the account id, else the account key; "locationId" the chosen store.
struct SettingsSessionPayload {
    QString accountKey;
    QJsonValue accountId;
    qint64 locationId = 0;

    // {"accountId", "locationId"}, for a query or to append to a body.
    QJsonObject ids() const;
    // `body` with "accountId" and "locationId" after its own keys.
    QJsonObject withIds(QJsonObject body) const;
};

// None without a current session, an account key or a chosen store: then nothing is sent.
std::optional<SettingsSessionPayload> settingsSessionPayload(SessionManager &sessions);

} // namespace qev
