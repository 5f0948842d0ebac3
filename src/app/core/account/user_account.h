#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

class QDebug;

namespace qev {

class JsonWriter;

// The stored record of one signed-in account. `id` is the account key: the back office's user id,
// any text. Its tokens live in the secure store, never in the stored record.
struct UserAccount {
    QString id = {};
    std::optional<QString> mail;
    QString name = {};
    std::optional<QString> avatar;
    QJsonValue roles = {}; // as the back office gives them; null when absent
    QJsonValue teams = {};
    QString token = {};
    QString refreshToken = {}; // kept beside the token; never sent
    std::optional<QDateTime> lastActive;
    bool isActive = false;

    // "id" and "name" must be text, "mail" and "avatar" text or null, "lastActive" an ISO-8601
    // date-time or null, "isActive" a flag or null. "token" and "refreshToken" are read when the
    // record still carries them (records written by earlier versions). Fails with JsonReadError.
    static UserAccount fromJson(const QJsonObject &json);
    // The stored form: "id", "mail", "name", "avatar", "roles", "teams", "lastActive", "isActive",
    // in this order, without tokens.
    void writeStoredJson(JsonWriter &writer) const;

    // One or two upper-cased initials of the name for the avatar; "?" for an empty name.
    QString initials() const;
    // Diagnostic text: every field by name except the tokens.
    QString toString() const;

    bool operator==(const UserAccount &) const = default;
};

size_t qHash(const UserAccount &account, size_t seed = 0) noexcept;
QDebug operator<<(QDebug debug, const UserAccount &account);

} // namespace qev
