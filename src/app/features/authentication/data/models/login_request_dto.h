#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// The sign-in request.
struct LoginRequestDto {
    QString user_name;
    QString password;
    QString domain;

    // "user_name", "password", "domain" (key order carries no meaning to the back office).
    QJsonObject toJson() const;
    // Diagnostic text; the password is masked.
    QString toString() const;

    bool operator==(const LoginRequestDto &) const = default;
};

} // namespace qev
