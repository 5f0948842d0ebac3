/*
 * Converts the sign-in reply between its JSON object and a record, using the same three keys both
 * ways.
 */
#include "features/authentication/data/models/auth_response_dto.h"

#include "core/utils/json_readers.h"

namespace qev {

AuthResponseDto AuthResponseDto::fromJson(const QJsonObject &json) {
    AuthResponseDto dto;
    // These reads throw, so the caller gets a complete record or none; when several keys are bad,
    // the first in this order is reported.
    dto.token = json::requiredText(json, QStringLiteral("token"));
    dto.tokenType = json::requiredText(json, QStringLiteral("token_type"));
    dto.expiresIn = json::requiredInt(json, QStringLiteral("expires_in"));
    return dto;
}

QJsonObject AuthResponseDto::toJson() const {
    return QJsonObject{{QStringLiteral("token"), token},
                       {QStringLiteral("token_type"), tokenType},
                       {QStringLiteral("expires_in"), expiresIn}};
}

QString AuthResponseDto::toString() const {
    return QStringLiteral("AuthResponseDto(token: ***, token_type: %1, expires_in: %2)").arg(tokenType).arg(expiresIn);
}

} // namespace qev
