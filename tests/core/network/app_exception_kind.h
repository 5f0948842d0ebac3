/*
 * Names an AppException by trying one dynamic_cast after another and returning at the first match.
 * A type derived from another one tested here must come before it, or the base's name wins; an
 * exception matching none gives "other".
 */
#pragma once

#include "core/exceptions/app_exception.h"

#include <QString>

namespace qev {

// The kind of an AppException by name, for tables that expect one.
inline QString appExceptionKind(const AppException &e) {
    if (dynamic_cast<const TimeoutException *>(&e)) return QStringLiteral("Timeout");
    if (dynamic_cast<const NetworkException *>(&e)) return QStringLiteral("Network");
    if (dynamic_cast<const UnauthorizedException *>(&e)) return QStringLiteral("Unauthorized");
    if (dynamic_cast<const NotFoundException *>(&e)) return QStringLiteral("NotFound");
    if (dynamic_cast<const ValidationException *>(&e)) return QStringLiteral("Validation");
    if (dynamic_cast<const ServerException *>(&e)) return QStringLiteral("Server");
    return QStringLiteral("other");
}

} // namespace qev
