#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace qev {

// One notification pushed by the back office, as the app keeps it.
// Members spell out `{}` so that `PushNotification{id}` is complete (-Wmissing-field-initializers).
struct PushNotification {
    QString id;
    std::optional<QString> title{};
    std::optional<QString> body{};
    QJsonObject data{};
    std::optional<QString> imageUrl{};
    std::optional<QDateTime> receivedAt{};
    bool isRead = false;
    std::optional<QString> route{};
    QHash<QString, QString> routeParams{};

    // Fails with JsonReadError when a member has the wrong kind or "id" is not text.
    static PushNotification fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    // "PushNotification(id: ..., title: ..., ...)" for diagnostics.
    QString toString() const;

    bool operator==(const PushNotification &other) const;
    bool operator!=(const PushNotification &other) const { return !(*this == other); }
};

size_t qHash(const PushNotification &notification, size_t seed = 0);

// The payload text a shown notification carries: the notification's JSON (toJson), compact.
// Only this app reads it back, and JSON keeps every text exactly, whatever it holds.
QString encodePushNotificationPayload(const PushNotification &notification);

// Reads a payload written by encodePushNotificationPayload back into an equal notification.
// Fails with std::invalid_argument on text that is not such a payload.
PushNotification pushNotificationFromPayloadString(const QString &payload);

// Number of the local notification shown for `id`: a stable hash masked to 31 bits, so the same
// id always gives the same non-negative number, in every run.
int localNotificationNumber(const QString &id);

} // namespace qev
