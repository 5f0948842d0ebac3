#pragma once

#include <QString>

#include <functional>

namespace qev {

// Told the account key of a session the back office no longer accepts. Called without waiting:
// whatever handling follows runs on its own.
using SessionExpiredCallback = std::function<void(const QString &accountKey)>;

} // namespace qev
