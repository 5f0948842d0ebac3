#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <exception>
#include <functional>
#include <memory>

namespace qev {

// Tells those waiting for one queued step that it has ended.
class OrderStepSignal : public QObject {
    Q_OBJECT
public:
    bool done = false;
Q_SIGNALS:
    void finished();
};

// The back-office work of one order (its table load, saves and deletion), one step after the
// other, so that at most one request of the order is in flight and each step sees what the one
// before it did (a create's order id, a loaded order).
//
// Saves asked for while other steps are queued or running join one follow-up save that has not
// started yet; the follow-up reads the order when it starts, so any number of changes made
// meanwhile reach the back office as one request of the latest state.
//
// Create it with make_shared. A queued step keeps its queue alive, so the owner may drop the
// queue at any time; step bodies check themselves whether their owner is still there.
class OrderWriteQueue : public std::enable_shared_from_this<OrderWriteQueue> {
public:
    using Body = std::function<QCoro::Task<bool>()>;
    using SaveBody = std::function<QCoro::Task<bool>(bool showFeedbackOnError)>;

    // Runs `body` after every step queued so far; gives its result or rethrows its failure.
    QCoro::Task<bool> enqueue(Body body);
    // Joins the save that has not started yet (which then reports failures when any of its
    // callers asked for it), else queues a new save after every step queued so far. Gives that
    // save's result.
    QCoro::Task<bool> save(bool showFeedbackOnError, SaveBody body);

    // Nothing queued and nothing running.
    bool idle() const { return !m_tail; }

private:
    struct Step;
    void start(const std::shared_ptr<Step> &step);
    static QCoro::Task<void> run(std::shared_ptr<OrderWriteQueue> queue, std::shared_ptr<Step> previous,
                                 std::shared_ptr<Step> step);
    static QCoro::Task<bool> outcome(std::shared_ptr<Step> step);

    std::shared_ptr<Step> m_tail;     // the last step queued, until it ends
    std::shared_ptr<Step> m_openSave; // a save queued that has not started: later saves join it
};

} // namespace qev
