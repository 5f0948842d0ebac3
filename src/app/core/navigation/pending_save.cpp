/*
 * Passes a save's outcome to whoever waits on it; end stores the outcome before emitting finished,
 * so waiters read final values.
 */
#include "core/navigation/pending_save.h"

#include "core/utils/next_emission.h"

namespace qev {

void PendingSave::end(bool succeeded, const QString &message) {
    if (m_ended) return;
    m_ended = true;
    m_succeeded = succeeded;
    m_message = message;
    Q_EMIT finished();
}

// A null save counts as ended. The by-value parameter keeps the object alive while the coroutine
// waits.
QCoro::Task<void> PendingSave::ended(std::shared_ptr<PendingSave> save) {
    if (!save || save->hasEnded()) co_return;
    co_await nextEmission(save.get(), &PendingSave::finished);
}

QVariant PendingSave::asPopResult(std::shared_ptr<PendingSave> save) { return QVariant::fromValue(std::move(save)); }

std::shared_ptr<PendingSave> PendingSave::of(const QVariant &popResult) {
    if (popResult.metaType() != QMetaType::fromType<std::shared_ptr<PendingSave>>()) return nullptr;
    return popResult.value<std::shared_ptr<PendingSave>>();
}

} // namespace qev
