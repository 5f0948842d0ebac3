#pragma once

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <memory>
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

} // namespace qev
