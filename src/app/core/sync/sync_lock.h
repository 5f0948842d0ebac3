#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace qev {

class Clock;
class SyncLock;

// The right to run one sync cycle of an account. Dropping the lease frees the lock, however the
// cycle ends (also when its coroutine is destroyed half way).
class SyncLease {
public:
    SyncLease(std::weak_ptr<SyncLock> lock, QString accountId, quint64 token);
    ~SyncLease();
    SyncLease(const SyncLease &) = delete;
    SyncLease &operator=(const SyncLease &) = delete;

    const QString &accountId() const { return m_accountId; }
    // False once the lease was released or the watchdog gave the lock to someone else.
    bool isValid() const;
    // Tells the watchdog that the cycle is still making progress.
    void touch();
    void release();

private:
    std::weak_ptr<SyncLock> m_lock;
    QString m_accountId;
    quint64 m_token;
};

// Makes the sync cycles of one account exclusive. One instance serves the whole process (every
// window and every sync facade), so a cycle never claims outbox events that an older cycle of the
// same account still has in flight. Cycles of different accounts do not exclude each other.
//
// The watchdog: a lock whose holder has made no progress (SyncLease::touch) for `staleAfter`
// of elapsed time (the clock's monotonic reading, whatever the wall clock does meanwhile; far
// longer than any single request or merge takes) is taken to be lost and is given to the next
// caller that asks for it; the old holder's lease then reports itself invalid.
class SyncLock : public QObject, public std::enable_shared_from_this<SyncLock> {
    Q_OBJECT
public:
    static constexpr std::chrono::minutes defaultStaleAfter{15};

    static std::shared_ptr<SyncLock> create(std::shared_ptr<const Clock> clock = nullptr,
                                            std::chrono::milliseconds staleAfter = defaultStaleAfter);
    // The lock of this process.
    static std::shared_ptr<SyncLock> processWide();

    // A lease when the account's lock is free (or stale), else nothing.
    std::unique_ptr<SyncLease> tryAcquire(const QString &accountId);
    // Waits until the account's lock can be taken.
    QCoro::Task<std::unique_ptr<SyncLease>> acquire(QString accountId);
    bool isHeld(const QString &accountId) const;

    // Runs `action(lease)` under the account's lock and gives its result; gives nothing without
    // running it when the lock is held. The lock is freed when the action ends, also by a failure,
    // which then passes on.
    template<typename F>
    auto withLock(const QString &accountId, F action)
        -> QCoro::Task<std::optional<typename decltype(action(std::declval<SyncLease &>()))::value_type>> {
        auto lease = tryAcquire(accountId);
        if (!lease) co_return std::nullopt;
        co_return co_await action(*lease);
    }

Q_SIGNALS:
    void released(const QString &accountId);

private:
    friend class SyncLease;
    struct Holder {
        quint64 token = 0;
        qint64 lastProgressMs = 0;
    };

    SyncLock(std::shared_ptr<const Clock> clock, std::chrono::milliseconds staleAfter);
    bool isCurrent(const QString &accountId, quint64 token) const;
    void touch(const QString &accountId, quint64 token);
    void release(const QString &accountId, quint64 token);

    std::shared_ptr<const Clock> m_clock;
    std::chrono::milliseconds m_staleAfter;
    QHash<QString, Holder> m_holders;
    quint64 m_nextToken = 1;
};

} // namespace qev
