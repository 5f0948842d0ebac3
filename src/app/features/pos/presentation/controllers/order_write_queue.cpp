/*
 * Chains the steps of one order, each waiting for the step queued just before it. start makes a
 * step the new tail and launches run, which waits for the previous step, executes the body and
 * signals the end; outcome waits for that signal and hands the result or the exception to the
 * caller. The shared pointers to the tail and the open save have no lock, so calls must stay on
 * one thread.
 */
#include "features/pos/presentation/controllers/order_write_queue.h"

#include <QCoro/QCoroSignal>

namespace qev {

// Either `body` or `save` is set, and run tests `save` to tell which.
struct OrderWriteQueue::Step {
    OrderStepSignal signal;
    Body body;
    SaveBody save;
    bool showFeedbackOnError = false;
    bool result = false;
    std::exception_ptr error;
};

QCoro::Task<bool> OrderWriteQueue::enqueue(Body body) {
    auto step = std::make_shared<Step>();
    step->body = std::move(body);
    // A save asked for after this step must run after it, so it cannot join one queued before.
    m_openSave.reset();
    start(step);
    return outcome(step);
}

QCoro::Task<bool> OrderWriteQueue::save(bool showFeedbackOnError, SaveBody body) {
    std::shared_ptr<Step> step = m_openSave;
    if (step) {
        // The joining caller's body is dropped; the first caller's runs for both.
        step->showFeedbackOnError = step->showFeedbackOnError || showFeedbackOnError;
    } else {
        step = std::make_shared<Step>();
        step->save = std::move(body);
        step->showFeedbackOnError = showFeedbackOnError;
        // Must come before start: with nothing ahead, run begins at once and clears m_openSave,
        // and setting it afterwards would let later saves join one already started.
        m_openSave = step;
        start(step);
    }
    return outcome(step);
}

void OrderWriteQueue::start(const std::shared_ptr<Step> &step) {
    std::shared_ptr<Step> previous = std::exchange(m_tail, step);
    run(shared_from_this(), std::move(previous), step);
}

QCoro::Task<void> OrderWriteQueue::run(std::shared_ptr<OrderWriteQueue> queue, std::shared_ptr<Step> previous,
                                       std::shared_ptr<Step> step) {
    // A step that has already ended will not emit again, so waiting for it would never return.
    if (previous && !previous->signal.done) co_await qCoro(&previous->signal, &OrderStepSignal::finished);
    previous.reset();
    // Started: what is asked for from now on needs a save of its own.
    if (queue->m_openSave == step) queue->m_openSave.reset();
    try {
        step->result = step->save ? co_await step->save(step->showFeedbackOnError) : co_await step->body();
    } catch (...) {
        step->error = std::current_exception();
    }
    step->signal.done = true;
    // Cleared only when no later step has become the tail, and before the signal, so a caller it
    // resumes can already find the queue idle.
    if (queue->m_tail == step) queue->m_tail.reset();
    Q_EMIT step->signal.finished();
}

QCoro::Task<bool> OrderWriteQueue::outcome(std::shared_ptr<Step> step) {
    if (!step->signal.done) co_await qCoro(&step->signal, &OrderStepSignal::finished);
    if (step->error) std::rethrow_exception(step->error);
    co_return step->result;
}

} // namespace qev
