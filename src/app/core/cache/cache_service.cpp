/*
 * Keeps fetched JSON values per account, in memory and in one file for each account. A fetch
 * always runs first; its result is stored and the account's file rewritten, and the stored entry
 * is consulted only after a failure. An account's file is read on first use, and from then on the
 * memory copy is what lookups see and what the next write saves.
 */
#include "core/cache/cache_service.h"

#include "core/utils/json_readers.h"
#include "core/utils/private_files.h"
#include "core/utils/safe_key.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace qev {

namespace {

const QString kAccountKey = QStringLiteral("accountKey");
const QString kEntries = QStringLiteral("entries");

// A file that is missing, cannot be opened or does not hold a JSON object gives an empty object,
// so callers see an account with no entries rather than a failure.
QJsonObject readFileObject(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

// The account key is part of the text as well as a field of its own: account "7", namespace
// "orders" and name "today" give "account|7|orders|today".
CacheKey CacheKey::perAccount(const QString &accountKey, const QString &ns, const QString &name) {
    return CacheKey{accountKey, QStringLiteral("account|%1|%2|%3").arg(accountKey, ns, name)};
}

// A null clock is replaced by the system clock, so `m_clock` can be used without a check.
CacheService::CacheService(QString folder, std::shared_ptr<const Clock> clock)
    : m_folder(std::move(folder)), m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()) {}

QString CacheService::fileOf(const QString &accountKey) const {
    return m_folder + QLatin1Char('/') + uniqueSafeKeyPart(accountKey) + QStringLiteral(".json");
}

// The reference points into `m_accounts` and holds only until that hash changes, so fetch it again
// after a suspension instead of keeping it.
CacheService::Entries &CacheService::entriesOf(const QString &accountKey) {
    auto it = m_accounts.find(accountKey);
    if (it != m_accounts.end()) return *it;
    Entries entries;
    const QJsonObject file = readFileObject(fileOf(accountKey));
    // A file of another account under a colliding name is not this account's.
    if (file.value(kAccountKey).toString() == accountKey) {
        const QJsonObject stored = file.value(kEntries).toObject();
        for (auto e = stored.begin(); e != stored.end(); ++e) {
            const QJsonObject o = e.value().toObject();
            entries.insert(e.key(), Entry{o.value(QStringLiteral("type")).toString(),
                                          // Unreadable or out of range: expired.
                                          json::checkedInteger(o.value(QStringLiteral("expiresAt")),
                                                               json::Fraction::truncate)
                                              .value_or(0),
                                          o.value(QStringLiteral("value"))});
        }
    }
    // Stored even when empty, so a missing file is not looked for again at each lookup.
    return *m_accounts.insert(accountKey, entries);
}

// Writes the account's whole set of entries, not just the changed one. When the folder cannot be
// made, the values stay in memory only.
void CacheService::writeFile(const QString &accountKey, const Entries &entries) const {
    if (!makePrivateFolder(m_folder)) return;
    QJsonObject stored;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        stored.insert(it.key(), QJsonObject{{QStringLiteral("type"), it->type},
                                            {QStringLiteral("expiresAt"), it->expiresAtMs},
                                            {QStringLiteral("value"), it->value}});
    }
    writePrivateFile(
        fileOf(accountKey),
        QJsonDocument(QJsonObject{{kAccountKey, accountKey}, {kEntries, stored}}).toJson(QJsonDocument::Compact));
}

QCoro::Task<QJsonValue> CacheService::getOrFetchJson(std::function<QCoro::Task<QJsonValue>()> fetch, CacheKey key,
                                                     CachePolicy policy, QString type) {
    std::exception_ptr failure;
    try {
        const QJsonValue value = co_await fetch();
        // Looked up after the fetch has finished, since other work may have changed `m_accounts`
        // during the wait.
        Entries &entries = entriesOf(key.accountKey);
        // Seconds become milliseconds to match the clock: a TTL of 300 stored at 1,000,000 expires
        // at 1,300,000.
        entries.insert(key.text, Entry{type, m_clock->nowMs() + policy.ttlSeconds * 1000, value});
        writeFile(key.accountKey, entries);
        co_return value;
    } catch (...) {
        failure = std::current_exception();
    }
    const Entries &entries = entriesOf(key.accountKey);
    const auto it = entries.constFind(key.text);
    // The entry must have the requested type, or the caller would decode another type's JSON. The
    // comparison is strict, so an entry is already expired at its exact expiry time.
    if (it != entries.constEnd() && it->type == type && m_clock->nowMs() < it->expiresAtMs) co_return it->value;
    std::rethrow_exception(failure);
}

// Both copies have to go: with the file left behind, the next entriesOf() would load the values
// again.
void CacheService::forgetAccount(const QString &accountKey) {
    m_accounts.remove(accountKey);
    QFile::remove(fileOf(accountKey));
}

void CacheService::keepOnlyAccounts(const QSet<QString> &signedIn) {
    const QDir dir(m_folder);
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files);
    for (const QString &name : files) {
        const QString path = dir.filePath(name);
        // The owner is read from inside the file, not derived from its name. A file without a
        // readable key gives empty text and is removed, unless the set contains an empty key.
        const QString accountKey = readFileObject(path).value(kAccountKey).toString();
        if (signedIn.contains(accountKey)) continue;
        m_accounts.remove(accountKey);
        QFile::remove(path);
    }
}

} // namespace qev
