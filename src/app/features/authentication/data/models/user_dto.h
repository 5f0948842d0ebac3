#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace qev {

// A reply that lacks what a record cannot do without.
class FormatError : public std::runtime_error {
public:
    explicit FormatError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The back office's roles field as a list of texts: a list gives one text per element (an object
// element its "role_code", else "role_name", else "role_id"), empty texts dropped; a single object
// gives its one role when not empty; anything else, absent and null give an empty list.
QStringList userDtoRolesFromJson(const QJsonValue &value);

// The user behind a token, as "GET /api/auth/me" describes it.
struct UserDto {
    QString id;                      // "user_id"
    std::optional<QString> userType; // "user_type"; "1" or absent is the owner
    std::optional<QString> userName;
    QString name; // "user_full_name"
    std::optional<QString> phone;
    std::optional<QString> mail; // "email"
    std::optional<QString> idcard;
    std::optional<QString> gender;
    std::optional<QString> userGroupId;
    std::optional<QString> customerQuota;
    std::optional<QString> conversionRateQuota;
    std::optional<QString> leadScore;
    std::optional<QString> bookStatus;
    std::optional<QString> kpiStatus;
    std::optional<QString> goalAmount;
    std::optional<QString> calendarColor;
    std::optional<QString> calendarGoogleId;
    std::optional<QString> calendarGoogleColor;
    std::optional<QString> calendarGoogleEmail;
    std::optional<QString> chatUsername;
    std::optional<qint64> locationId; // the store a staff user works in
    std::optional<qint64> accountId;
    std::optional<QString> accountNo;
    std::optional<QString> address;
    std::optional<QString> description;
    std::optional<QString> dispStatus;
    std::optional<QString> isDefault;
    std::optional<QString> lastLoginDttm;
    std::optional<QString> lastLogoutDttm;
    std::optional<QString> regUser;
    std::optional<QString> regDttm;
    std::optional<QString> updUser;
    std::optional<QString> updDttm;
    std::optional<QString> isOtp;
    std::optional<QString> userCardNumber;
    QStringList roles;

    // "user_id" may be any value but null (a number becomes its digits); absent or null fails
    // with FormatError "user_id is required". "user_full_name" is required text; the other texts
    // take text or null, the two ids a number (truncated) or null. Another kind fails with
    // JsonReadError.
    static UserDto fromJson(const QJsonObject &json);
    // Every field under its key, in the order of the fields.
    QByteArray toJsonBytes() const;
    QString toString() const;

    bool isStaffUser() const { return userType && *userType != QLatin1String("1"); }

    bool operator==(const UserDto &) const = default;
};

size_t qHash(const UserDto &user, size_t seed = 0) noexcept;

} // namespace qev
