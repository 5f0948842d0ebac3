#include "core/offline/database_core.h"

#include "core/offline/database_compaction_job.h"
#include "core/offline/database_error.h"
#include "core/offline/json_check.h"
#include "core/offline/offline_json.h"
#include "core/offline/process_lock.h"
#include "core/utils/json_writer.h"
#include "core/utils/parallel_for.h"
#include "core/utils/private_files.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qev {

// DatabaseCore's compaction: when obsolete lines pass the threshold, copies a snapshot of the
// live records a slice per turn of the event loop, hands it to a worker thread (CompactionJob, in
// database_compaction_job.h) and goes on in the new file once the worker has put it in place.
// Owns the running job; the commits made meanwhile are the writer's.

void DatabaseCore::compactIfNeeded() {
    if (!m_brokenReason.isEmpty()) return;
    const int obsolete = obsoleteLineCount();
    if (obsolete > 5 && obsolete * 5 > m_lineCount && !m_compaction && m_lineCount >= m_compactionRetryAt)
        startCompaction();
}

void DatabaseCore::startCompaction() {
    auto job = std::make_shared<CompactionJob>();
    for (const auto &[storeName, store] : m_stores) job->storesToCopy.push_back(storeName);
    job->path = m_path;
    job->temporary = m_path + QStringLiteral(".compact");
    m_compaction = job;
    m_settleTimer->start();
    copySnapshot(kSnapshotSlice);
}

void DatabaseCore::copySnapshot(size_t budget) {
    CompactionJob &job = *m_compaction;
    std::vector<CompactionJob::Record> &block = job.records.emplace_back();
    block.reserve(std::min(budget, size_t(m_liveCount)));
    while (budget > 0 && !job.storesToCopy.empty()) {
        const auto store = m_stores.find(job.storesToCopy.front());
        if (store != m_stores.end()) {
            const Records &records = store->second.records;
            auto it = job.lastCopiedKey ? records.upper_bound(*job.lastCopiedKey) : records.begin();
            for (; it != records.end() && budget > 0; ++it, --budget, ++job.recordCount)
                block.push_back({store->first, it->first, it->second.json});
            if (it != records.end()) {
                job.lastCopiedKey = std::prev(it)->first;
                return;
            }
        }
        job.storesToCopy.erase(job.storesToCopy.begin());
        job.lastCopiedKey.reset();
    }
    if (!job.storesToCopy.empty()) return;
    job.copying = false;
    job.meta = metaLine(job.recordCount);
    // The worker touches nothing but the job, which it keeps alive itself.
    QThreadPool::globalInstance()->start([job = m_compaction] { job->run(); });
}

void DatabaseCore::settleCompaction() {
    if (!m_compaction) return;
    {
        // Never waits: while the worker holds the lock it is still busy.
        std::unique_lock lock(m_compaction->mutex, std::try_to_lock);
        if (!lock.owns_lock() || !m_compaction->done || !m_compaction->folderSynced) return;
    }
    finishCompaction();
}

void DatabaseCore::finishCompaction() {
    const auto job = std::exchange(m_compaction, nullptr);
    m_settleTimer->stop();
    if (!job->replaced) {
        // Not again at every commit: only once the file has grown by a fifth.
        m_compactionRetryAt = m_lineCount + m_lineCount / 5;
        qWarning().noquote() << QStringLiteral(
                                    "❌ Offline database %1: compaction failed, the file is kept as it was: %2")
                                    .arg(m_path, job->error);
        return;
    }
    // Lines held for the old file are in the new one: the snapshot or the commits that followed it.
    m_held.clear();
    // Closing the last handle on the replaced file frees its space, which can take a while on
    // some disks: done off this thread.
    const int replaced = std::exchange(m_fd, -1);
    QThreadPool::globalInstance()->start([replaced] { ::close(replaced); });
    m_lineCount = job->lines;
    try {
        openForAppend();
    } catch (const DatabaseError &e) {
        m_brokenReason = e.message();
    }
    // No new compaction starts here: its snapshot would miss the commit that may be on its way
    // (it would be written to the new file and then lost when that is replaced), and none may
    // start while the file is being closed.
}

} // namespace qev
