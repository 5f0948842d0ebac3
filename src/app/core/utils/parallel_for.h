#pragma once

#include <QtGlobal>

#include <algorithm>

namespace qev {

namespace parallel {
// Runs `run(context, chunk)` for every chunk below `chunks`, on the calling thread and on up to
// `helpers` threads kept for this, and returns once every call has returned. The helpers are
// threads of their own, started once and never handed anything to free: work shared out this way
// allocates and frees on the thread that does it. (With a thread pool, each task is allocated by
// the caller and freed by the pool thread; the C library's per-thread cache then hands those
// blocks out again to that thread's own allocations, which keep locking the caller's heap, and
// many threads parsing at once spend most of their time waiting for that lock.) A call made while
// another is sharing out its work, from any thread, runs on its own thread alone.
void runChunks(qsizetype chunks, int helpers, void (*run)(void *context, qsizetype chunk), void *context);
// The threads that may share the work besides the caller's.
int helperCount();
} // namespace parallel

// Runs `work(i)` for every i below n, in chunks of 128, sharing them out among threads when there
// are several; returns once every call has returned.
template<typename Work>
void parallelFor(qsizetype n, const Work &work) {
    constexpr qsizetype kChunk = 128;
    const qsizetype chunks = (n + kChunk - 1) / kChunk;
    if (chunks <= 1) {
        for (qsizetype i = 0; i < n; ++i) work(i);
        return;
    }
    struct Context {
        const Work &work;
        qsizetype n;
    } context{work, n};
    const auto run = [](void *raw, qsizetype chunk) {
        const auto &c = *static_cast<const Context *>(raw);
        for (qsizetype i = chunk * kChunk; i < std::min(c.n, (chunk + 1) * kChunk); ++i) c.work(i);
    };
    parallel::runChunks(chunks, int(std::min<qsizetype>(chunks - 1, parallel::helperCount())), run, &context);
}

} // namespace qev
