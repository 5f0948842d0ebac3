/*
 * Builds the JSON body of the sign-in request, password included, and a separate masked text for
 * diagnostics.
 */
#include "features/authentication/data/models/login_request_dto.h"

namespace qev {

QJsonObject LoginRequestDto::toJson() const {
    return QJsonObject{{QStringLiteral("user_name"), user_name},
                       {QStringLiteral("password"), password},
                       {QStringLiteral("domain"), domain}};
}

QString LoginRequestDto::toString() const {
    // One arg call fills both places, so a "%2" inside the user name stays as typed.
    return QStringLiteral("LoginRequestDto(user_name: %1, password: ***, domain: %2)").arg(user_name, domain);
}

} // namespace qev
