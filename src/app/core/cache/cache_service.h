#pragma once

#include "core/utils/clock.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace qev {

// Where a cached value belongs: for now one account's (its text "account|<key>|<ns>|<name>").
struct CacheKey {
    QString accountKey;
    QString text;

    static CacheKey perAccount(const QString &accountKey, const QString &ns, const QString &name);
};

struct CachePolicy {
    enum class Strategy { networkFirst };
    Strategy strategy = Strategy::networkFirst;
    qint64 ttlSeconds = 300;

    // Network first; a stored value serves for 300 s when the network fails.
    static CachePolicy networkFirstWithTtl() { return {}; }
};

// The response cache: values in memory and, per account, in one private file of the cache folder
// (so an account's values leave with it). Network first: a fetch that succeeds is stored with its
// expiry; a fetch that fails gives the stored value of the same type while it has not expired,
// else the fetch's failure. Not a QObject; owned by its provider entry.
class CacheService {
public:
    explicit CacheService(QString folder, std::shared_ptr<const Clock> clock = nullptr);

    template<typename T>
    QCoro::Task<T> getOrFetch(std::function<QCoro::Task<T>()> fetch, CacheKey key, CachePolicy policy) {
        std::function<QCoro::Task<QJsonValue>()> fetchJson = [fetch]() -> QCoro::Task<QJsonValue> {
            const T value = co_await fetch();
            co_return QJsonValue(value.toJson());
        };
        QCoro::Task<QJsonValue> load = getOrFetchJson(std::move(fetchJson), std::move(key), policy, T::cacheType());
        const QJsonValue stored = co_await std::move(load);
        co_return T::fromJson(stored.toObject());
    }

    // The same for JSON values of the type named `type`.
    QCoro::Task<QJsonValue> getOrFetchJson(std::function<QCoro::Task<QJsonValue>()> fetch, CacheKey key,
                                           CachePolicy policy, QString type);

    // Drops everything kept for the account, its file included.
    void forgetAccount(const QString &accountKey);
    // Drops the files of every account not in `signedIn`.
    void keepOnlyAccounts(const QSet<QString> &signedIn);

    QString fileOf(const QString &accountKey) const;

private:
    struct Entry {
        QString type;
        qint64 expiresAtMs = 0;
        QJsonValue value;
    };
    using Entries = QHash<QString, Entry>;

    Entries &entriesOf(const QString &accountKey);
    void writeFile(const QString &accountKey, const Entries &entries) const;

    QString m_folder;
    std::shared_ptr<const Clock> m_clock;
    QHash<QString, Entries> m_accounts; // by account key; loaded from the file on first use
};

} // namespace qev
