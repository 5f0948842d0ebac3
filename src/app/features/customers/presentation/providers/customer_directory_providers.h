#pragma once

#include "core/providers/provider_container.h"
#include "features/customers/domain/models/customer_directory_row.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class QObject;

namespace qev {

class CustomerDirectoryRemoteDataSource;

// What one customers entry is for: the account and store it was read in, and the search text or
// the customer id. One account's or store's customers are never found under another's key.
struct CustomerScopedKey {
    QString accountKey;
    std::optional<qint64> accountId;
    qint64 locationId = 0;
    QString value;

    bool operator==(const CustomerScopedKey &) const = default;
};
size_t qHash(const CustomerScopedKey &key, size_t seed = 0);

// The key of `value` in the current session of the app instance `context` belongs to; none
// without a session, an account key or a store.
std::optional<CustomerScopedKey> customerKeyFor(const QObject *context, const QString &value);

extern const Provider<CustomerDirectoryRemoteDataSource> customerDirectoryRemoteDataSourceProvider;

// The directory rows for a search text. Kept once loaded (coming back to a text shows its rows
// without a request) until invalidated, or until the session manager is rebuilt (a sign-in, a
// sign-out); only the most recent searches are kept (rememberDirectorySearch). A failed search is
// the entry's failure.
extern const FutureProviderFamily<QList<CustomerDirectoryRow>, CustomerScopedKey> customerDirectorySearchProvider;
// A customer's record as the back office keeps it; none when the back office has no such customer
// (a 404, or an accepted reply without a record) or no store is chosen. Any other failure (a
// refusal, a reply that cannot be read, no answer) is the entry's failure.
extern const FutureProviderFamily<std::optional<QJsonObject>, CustomerScopedKey> customerDetailRawProvider;
// How many orders the customer has; none when the count could not be read.
extern const FutureProviderFamily<std::optional<qint64>, CustomerScopedKey> customerOrderCountProvider;

// Notes that the directory showed `key`'s search; the least recently shown of more than
// kRememberedSearches searches is dropped.
inline constexpr int kRememberedSearches = 20;
void rememberDirectorySearch(ProviderContainer &container, const CustomerScopedKey &key);
// Drops every remembered search of the account's store, whichever text it was for: after a
// customer is created or changed, a search shown again asks the back office anew.
void forgetDirectorySearches(ProviderContainer &container, const QString &accountKey, qint64 locationId);

} // namespace qev
