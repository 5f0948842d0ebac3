#pragma once

// The compaction job of a DatabaseCore, shared by the parts that start it, commit beside it and
// wait for it (database_core.cpp, database_writer.cpp, database_compaction.cpp). Only those parts
// include this header.

#include "core/offline/database_core.h"
#include "core/offline/database_core_files.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace qev {

using namespace databasefile;

// A compaction, written on a worker thread so that the core's thread never waits for it. The
// worker writes the live records of a snapshot (texts only, shared, never changed in place) to
// "<file>.compact". Commits go on into the old file meanwhile and are kept here too; the worker
// copies them to the new file and flushes it without holding the lock, as often as new ones come
// in, and takes the lock only to rename the new file over the old one once it holds every commit
// (or, after a few rounds under a stream of commits, to copy the last few and flush them). A commit
// holds the same lock while it appends, so none can land in the old file once it has been
// replaced; the core's thread only has to open the new file for its next append.
struct DatabaseCore::CompactionJob {
    struct Record {
        QString store;
        QString key;
        QByteArray json;
    };
    // One block per slice copied: what is copied is never moved again (one vector of a chain's
    // records would move them all on the turn that outgrows it).
    std::vector<std::vector<Record>> records;
    int recordCount = 0;
    QByteArray meta;
    QString path;
    QString temporary;

    // The snapshot is copied on the core's thread a slice per turn of its event loop, so that a
    // large file never holds the caller for long. Commits made meanwhile already follow the job:
    // a record copied after it changed is written twice (the same value), one changed after it
    // was copied gets its new line after the snapshot, one removed before it was copied is not in
    // the snapshot and its removal follows; replayed in order, the new file ends as the old one.
    bool copying = true;
    std::vector<QString> storesToCopy;    // the stores at the start; the first is being copied
    std::optional<QString> lastCopiedKey; // in the first store

    std::mutex mutex; // guards everything below
    std::condition_variable finished;
    std::vector<std::vector<PendingWrite>> sinceSnapshot; // commits appended to the old file meanwhile
    int lines = 0;                                        // of the new file, once it is in place
    bool replaced = false;                                // the new file is in place
    bool done = false;
    bool folderSynced = false; // the rename has reached the disk
    QString error;

    void wait() {
        std::unique_lock lock(mutex);
        finished.wait(lock, [this] { return done && folderSynced; });
    }

    void run() {
        const QByteArray name = QFile::encodeName(temporary);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        bool ok = fd >= 0;
        qint64 size = 0;
        QByteArray chunk = meta;
        // Each chunk goes to the disk before the next is written: a commit that flushes the
        // database file meanwhile may have to take the file system's other unwritten data with
        // it, and that must never be more than a chunk.
        auto flush = [&] {
            ok = ok && writeAll(fd, chunk) == chunk.size() && writeOut(fd, size, chunk.size());
            size += chunk.size();
            chunk.clear();
        };
        for (const std::vector<Record> &block : records) {
            for (const Record &r : block) {
                if (!ok) break;
                chunk += databaseLine(PendingWrite{r.store, r.key, false, {}, r.json});
                if (chunk.size() >= (1 << 18)) flush();
            }
        }
        const int written = 1 + recordCount;
        records = {};
        int caughtUp = 0;
        // The commits made since the snapshot, as text of the new file.
        auto catchUp = [&](std::vector<std::vector<PendingWrite>> &commits) {
            for (const std::vector<PendingWrite> &commit : commits) {
                std::vector<const PendingWrite *> changes;
                for (const PendingWrite &w : commit) changes.push_back(&w);
                appendCommitText(chunk, changes, size + chunk.size());
                caughtUp += int(commit.size());
            }
            commits.clear();
        };
        auto writeAndSync = [&] {
            ok = ok && writeAll(fd, chunk) == chunk.size() && syncFileData(fd);
            size += chunk.size();
            chunk.clear();
        };

        std::unique_lock lock(mutex);
        for (int round = 0; ok && round < 4; ++round) {
            std::vector<std::vector<PendingWrite>> commits = std::exchange(sinceSnapshot, {});
            lock.unlock();
            catchUp(commits);
            writeAndSync();
            lock.lock();
            if (sinceSnapshot.empty()) break;
        }
        // Whatever came in during the last flush (nothing, unless commits keep streaming in).
        if (!sinceSnapshot.empty()) {
            catchUp(sinceSnapshot);
            writeAndSync();
        }
        ok = ok && ::rename(name.constData(), QFile::encodeName(path).constData()) == 0;
        if (!ok) error = systemError(errno);
        if (fd >= 0) ::close(fd);
        if (ok) {
            lines = written + caughtUp;
            replaced = true;
        } else {
            ::unlink(name.constData());
        }
        done = true;
        lock.unlock();
        // Made durable outside the lock; a commit that must reach the disk before this has
        // happened does it itself (see DatabaseCore::commit).
        if (ok) syncDirectory(QFileInfo(path).absolutePath());
        lock.lock();
        folderSynced = true;
        finished.notify_all();
    }
};

} // namespace qev
