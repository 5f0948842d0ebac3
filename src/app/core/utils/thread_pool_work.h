#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace qev {

// Starts blocking work (a C library call, blocking bus calls) on Qt's global thread pool, so the
// UI thread goes on meanwhile; the work reports failures in its result. The future may be awaited
// by several callers.
template<typename Work>
QFuture<std::invoke_result_t<Work>> startOnThreadPool(Work work) {
    using Result = std::invoke_result_t<Work>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, work = std::move(work)]() mutable {
        promise->addResult(work());
        promise->finish();
    });
    return future;
}

// The same, awaited by one caller.
template<typename Work>
QCoro::Task<std::invoke_result_t<Work>> onThreadPool(Work work) {
    co_return co_await startOnThreadPool(std::move(work));
}

// The same, for work that may throw: the exception is thrown again to the awaiting caller. For
// CPU-heavy work (laying out and drawing a document) that must not hold up the UI thread.
template<typename Work>
QCoro::Task<std::invoke_result_t<Work>> onThreadPoolOrThrow(Work work) {
    using Result = std::invoke_result_t<Work>;
    struct Outcome {
        std::optional<Result> value;
        std::exception_ptr error;
    };
    // Awaited futures are named first: GCC 12 destroys temporaries of a co_await expression twice.
    QFuture<Outcome> running = startOnThreadPool([work = std::move(work)]() mutable {
        Outcome outcome;
        try {
            outcome.value.emplace(work());
        } catch (...) {
            outcome.error = std::current_exception();
        }
        return outcome;
    });
    Outcome outcome = co_await running;
    if (outcome.error) std::rethrow_exception(outcome.error);
    co_return std::move(*outcome.value);
}

// Lets go of `value` on the thread pool: a list of tens of thousands of records takes the UI
// thread tens of milliseconds to free. Copies held elsewhere stay as they are (implicitly shared
// data counts its users atomically).
template<typename T>
void releaseOnThreadPool(T value) {
    QThreadPool::globalInstance()->start([value = std::move(value)]() mutable { value = T(); });
}

} // namespace qev
