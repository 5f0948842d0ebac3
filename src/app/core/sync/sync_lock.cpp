#include "core/sync/sync_lock.h"

#include "core/utils/clock.h"

#include "core/utils/next_emission.h"

#include <QCoro/QCoroSignal>
#include <QDebug>

#include <algorithm>

namespace qev {

SyncLease::SyncLease(std::weak_ptr<SyncLock> lock, QString accountId, quint64 token)
    : m_lock(std::move(lock)), m_accountId(std::move(accountId)), m_token(token) {}

SyncLease::~SyncLease() { release(); }

bool SyncLease::isValid() const {
    const auto lock = m_lock.lock();
    return m_token != 0 && lock && lock->isCurrent(m_accountId, m_token);
}

void SyncLease::touch() {
    if (const auto lock = m_lock.lock(); lock && m_token != 0) lock->touch(m_accountId, m_token);
}

void SyncLease::release() {
    if (m_token == 0) return;
    const quint64 token = m_token;
    m_token = 0;
    if (const auto lock = m_lock.lock()) lock->release(m_accountId, token);
}

SyncLock::SyncLock(std::shared_ptr<const Clock> clock, std::chrono::milliseconds staleAfter)
    : m_clock(clock ? std::move(clock) : std::make_shared<SystemClock>()), m_staleAfter(staleAfter) {}

std::shared_ptr<SyncLock> SyncLock::create(std::shared_ptr<const Clock> clock, std::chrono::milliseconds staleAfter) {
    return std::shared_ptr<SyncLock>(new SyncLock(std::move(clock), staleAfter));
}

std::shared_ptr<SyncLock> SyncLock::processWide() {
    // Made once and never destroyed: cycles may still hold leases while the process exits.
    static const auto *lock = new std::shared_ptr<SyncLock>(create());
    return *lock;
}

bool SyncLock::isHeld(const QString &accountId) const { return m_holders.contains(accountId); }

std::unique_ptr<SyncLease> SyncLock::tryAcquire(const QString &accountId) {
    // Elapsed time, not the wall clock: setting the clock forward during a cycle must not make its
    // lock look stale and start a second cycle beside it.
    const qint64 now = m_clock->monotonicMs();
    if (const auto it = m_holders.constFind(accountId); it != m_holders.constEnd()) {
        const qint64 idleMs = now - it->lastProgressMs;
        if (idleMs < m_staleAfter.count()) return nullptr;
        qWarning().noquote() << QStringLiteral("❌ SyncLock: the sync of account %1 made no progress for %2 s; "
                                               "its lock is freed")
                                    .arg(accountId)
                                    .arg(idleMs / 1000);
    }
    const quint64 token = m_nextToken++;
    m_holders.insert(accountId, Holder{token, now});
    return std::make_unique<SyncLease>(weak_from_this(), accountId, token);
}

QCoro::Task<std::unique_ptr<SyncLease>> SyncLock::acquire(QString accountId) {
    const auto self = shared_from_this();
    for (;;) {
        if (auto lease = tryAcquire(accountId)) co_return lease;
        // Woken by a release; the periodic look lets the watchdog free a lock whose holder is gone
        // without a release.
        const auto wait = std::min<std::chrono::milliseconds>(m_staleAfter, std::chrono::seconds(30));
        co_await nextEmission(this, &SyncLock::released, wait);
    }
}

bool SyncLock::isCurrent(const QString &accountId, quint64 token) const {
    const auto it = m_holders.constFind(accountId);
    return it != m_holders.constEnd() && it->token == token;
}

void SyncLock::touch(const QString &accountId, quint64 token) {
    const auto it = m_holders.find(accountId);
    if (it != m_holders.end() && it->token == token) it->lastProgressMs = m_clock->monotonicMs();
}

void SyncLock::release(const QString &accountId, quint64 token) {
    if (!isCurrent(accountId, token)) return; // taken over by the watchdog meanwhile
    m_holders.remove(accountId);
    Q_EMIT released(accountId);
}

} // namespace qev
