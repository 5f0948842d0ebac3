#pragma once

#include <QString>

#include <optional>

class QObject;

namespace qev {

// What the catalog screens send with every back-office call, read from the current session of
// the app instance that `context` belongs to: the account key, the account id and the store id.
struct CatalogScope {
    QString accountKey;
    std::optional<qint64> accountId;
    qint64 locationId = 0;
};

// None when there is no session, or its account key or store id is missing, or, when
// `needsAccountId`, its account id; also none outside an app instance.
std::optional<CatalogScope> catalogScopeOf(const QObject *context, bool needsAccountId = true);

} // namespace qev
