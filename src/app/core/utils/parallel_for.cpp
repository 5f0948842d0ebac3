#include "core/utils/parallel_for.h"

#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace qev::parallel {

namespace {

struct Job {
    void (*run)(void *, qsizetype);
    void *context;
    qsizetype chunks;
    int seats;
    std::atomic<qsizetype> next{0};
    int seated = 0; // helpers that took a seat, under the mutex
    int left = 0;   // helpers done with it, under the mutex
};

void runAll(Job &job) {
    for (qsizetype c = job.next.fetch_add(1); c < job.chunks; c = job.next.fetch_add(1)) job.run(job.context, c);
}

// The helper threads, started on first use and stopped when the program ends.
class Helpers {
public:
    static Helpers &instance() {
        static Helpers helpers;
        return helpers;
    }

    int count() const { return int(m_threads.size()); }

    // Shares `job` out; false when another job is being shared (the caller runs it alone).
    bool post(Job &job) {
        std::lock_guard lock(m_mutex);
        if (m_job) return false;
        m_job = &job;
        m_wake.notify_all();
        return true;
    }

    // Closes `job` to helpers that have not taken a seat, and waits for those that have.
    void finish(Job &job) {
        std::unique_lock lock(m_mutex);
        m_job = nullptr;
        m_done.wait(lock, [&] { return job.left == job.seated; });
    }

    ~Helpers() {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_wake.notify_all();
        }
        for (std::thread &t : m_threads) t.join();
    }

private:
    Helpers() {
        const int n = std::max(0, QThread::idealThreadCount() - 1);
        m_threads.reserve(size_t(n));
        for (int i = 0; i < n; ++i) m_threads.emplace_back([this] { serve(); });
    }

    void serve() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stopping || (m_job && m_job->seated < m_job->seats); });
            if (m_stopping) return;
            Job &job = *m_job;
            ++job.seated;
            lock.unlock();
            runAll(job);
            lock.lock();
            // The caller may return as soon as the last seated helper leaves: `job` is not
            // touched after this.
            if (++job.left == job.seated && m_job != &job) m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    Job *m_job = nullptr;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace

int helperCount() { return Helpers::instance().count(); }

void runChunks(qsizetype chunks, int helpers, void (*run)(void *, qsizetype), void *context) {
    Job job{run, context, chunks, helpers};
    const bool shared = helpers > 0 && Helpers::instance().post(job);
    runAll(job);
    if (shared) Helpers::instance().finish(job);
}

} // namespace qev::parallel
