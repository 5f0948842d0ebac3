#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// The sign-in reply. Only the token is used.
struct AuthResponseDto {
    QString token;
    QString tokenType;
    qint64 expiresIn = 0;

    // "token" and "token_type" must be text, "expires_in" a number (truncated); a missing key or
    // a value of another kind fails with JsonReadError.
    static AuthResponseDto fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // Diagnostic text; the token is masked.
    QString toString() const;

    bool operator==(const AuthResponseDto &) const = default;
};

} // namespace qev
