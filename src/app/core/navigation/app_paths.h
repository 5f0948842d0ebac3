#pragma once

#include <QString>

namespace qev {

// Locations that the route guard and the start-up navigation name.
namespace AppPaths {
inline const QString root = QStringLiteral("/");
inline const QString login = QStringLiteral("/login");
inline const QString initialization = QStringLiteral("/initialization");
inline const QString home = QStringLiteral("/home");
inline const QString tablePos = QStringLiteral("/table-pos");
// The sale screen's former location; never shown, always sent on to "/table-pos".
inline const QString legacyPos = QStringLiteral("/pos");
} // namespace AppPaths

} // namespace qev
