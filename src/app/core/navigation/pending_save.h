#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>

namespace qev {

// A save that was still running when the page that started it closed. The page answers its pop
// with one (see PopAnswering); whoever pushed the page waits on it and shows how the save ended
// on the page shown by then, since the page itself is gone and shows nothing.
//
// Shared (std::shared_ptr) by the save's coroutine, which ends it, and whoever waits; it holds
// nothing of the page.
class PendingSave : public QObject {
    Q_OBJECT
public:
    bool hasEnded() const { return m_ended; }
    bool succeeded() const { return m_succeeded; }
    // What the page would have said about the outcome, in the language it was started in.
    const QString &message() const { return m_message; }
    // Only the first call counts.
    void end(bool succeeded, const QString &message);

    // Completes once `save` has ended (at once when it had).
    static QCoro::Task<void> ended(std::shared_ptr<PendingSave> save);
    // The pop value that carries `save`, and the save a pop value carries (null for any other).
    static QVariant asPopResult(std::shared_ptr<PendingSave> save);
    static std::shared_ptr<PendingSave> of(const QVariant &popResult);

Q_SIGNALS:
    void finished();

private:
    bool m_ended = false;
    bool m_succeeded = false;
    QString m_message;
};

} // namespace qev
