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

// DatabaseCore's writer: turns commits into file lines (with the marks of a commit of several
// lines), appends them or holds them for the batch, flushes the durable ones to the disk, writes
// the whole file when needed, and takes back the part of a failed write that reached the file.
// Owns the file handle's appends; the records in memory belong to the core.

using namespace databasefile;

// Appends the file line of one write to `out` (see databaseLine).
static void appendDatabaseLine(QByteArray &out, const PendingWrite &write, std::optional<CommitMark> mark) {
    out += "{\"key\":";
    offlinejson::appendText(out, write.key);
    if (write.deleted) out += ",\"deleted\":true";
    out += ",\"store\":";
    offlinejson::appendText(out, write.store);
    if (!write.deleted) {
        out += ",\"value\":";
        out += write.json;
    }
    if (mark) {
        out += kCommitTag;
        out += QByteArray::number(mark->commit);
        out += kMoreTag;
        out += QByteArray::number(mark->more);
    }
    out += "}\n";
}

QByteArray databaseLine(const PendingWrite &write, std::optional<CommitMark> mark) {
    QByteArray line;
    line.reserve(write.json.size() + write.key.size() + write.store.size() + 80);
    appendDatabaseLine(line, write, mark);
    return line;
}

// Writes `content` as the whole new file at `path`: into a file beside it, flushed to the disk,
// then renamed over it, so the file is always either the old one or the new one, whole.
static void replaceFile(const QString &path, const QByteArray &content) {
    const QString temporary = path + QStringLiteral(".compact");
    const QByteArray name = QFile::encodeName(temporary);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) throw DatabaseError(QStringLiteral("Cannot write %1: %2").arg(temporary, systemError(errno)));
    const bool written = writeAll(fd, content) == content.size() && syncFileData(fd);
    const int error = errno;
    ::close(fd);
    if (!written || ::rename(name.constData(), QFile::encodeName(path).constData()) != 0) {
        const int failure = written ? errno : error;
        ::unlink(name.constData());
        throw DatabaseError(QStringLiteral("Cannot write %1: %2").arg(temporary, systemError(failure)));
    }
    syncDirectory(QFileInfo(path).absolutePath());
}

namespace databasefile {

// Appends the file text of one commit that starts at byte `offset` of the file. The lines of a
// commit of several lines carry marks that let a reader tell a whole commit from one cut short.
void appendCommitText(QByteArray &out, const std::vector<const PendingWrite *> &changes, qint64 offset) {
    const int n = int(changes.size());
    for (int i = 0; i < n; ++i)
        appendDatabaseLine(out, *changes[size_t(i)],
                           n > 1 ? std::optional(CommitMark{offset, n - 1 - i}) : std::nullopt);
}

} // namespace databasefile

QByteArray DatabaseCore::metaLine(std::optional<int> compactedLines) const {
    if (!compactedLines)
        return JsonWriter::orderedObject({{u"version", QJsonValue(m_version)}, {kFormatKey, kFormatVersion}}) + '\n';
    return JsonWriter::orderedObject(
               {{u"version", QJsonValue(m_version)}, {kFormatKey, kFormatVersion}, {kLinesKey, *compactedLines}}) +
           '\n';
}

void DatabaseCore::createNew() {
    replaceFile(m_path, metaLine());
    m_lineCount = 1;
}

// The meta line and one line per live record, in place of the file.
void DatabaseCore::writeWholeFile() {
    QByteArray content = metaLine(m_liveCount);
    for (const auto &[storeName, store] : m_stores)
        for (const auto &[key, record] : store.records)
            content += databaseLine(PendingWrite{storeName, key, false, {}, record.json});
    replaceFile(m_path, content);
    m_lineCount = 1 + m_liveCount;
}

void DatabaseCore::openForAppend() {
    const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const QString error = systemError(errno);
        if (fd >= 0) ::close(fd);
        throw DatabaseError(QStringLiteral("Cannot open the offline database %1 for writing: %2").arg(m_path, error));
    }
    m_fd = fd;
    m_fileSize = st.st_size;
}

void DatabaseCore::commit(const std::vector<PendingWrite> &writes) {
    settleCompaction();
    recoverIfBroken();
    std::vector<const PendingWrite *> changes;
    changes.reserve(writes.size());
    bool durable = false;
    for (const PendingWrite &w : writes) {
        // Removing a record that is not there changes nothing and writes nothing.
        if (w.deleted && !get(w.store, w.key)) continue;
        changes.push_back(&w);
        durable = durable || m_durableStores.contains(w.store);
    }
    if (changes.empty()) return;

    const auto job = m_compaction;
    std::unique_lock<std::mutex> running;
    if (job) {
        // The worker holds the lock only for moments (taking the commits made meanwhile, renaming).
        running = std::unique_lock(job->mutex);
        if (job->done) {
            // It ended since: the new file may be in place already, and this commit goes there.
            const bool renameOnDisk = !job->replaced || job->folderSynced;
            running.unlock();
            finishCompaction();
            recoverIfBroken();
            // A commit that must survive a power cut needs the file's new name on the disk first.
            if (durable && !renameOnDisk) syncDirectory(QFileInfo(m_path).absolutePath());
        }
    }
    if (m_batches > 0 && !durable) {
        // Held, and written with the batch's other commits.
        appendCommitText(m_held, changes, m_fileSize + m_held.size());
        if (m_held.size() >= kHeldLimit) writeHeld();
    } else {
        QByteArray text;
        appendCommitText(text, changes, m_fileSize + m_held.size());
        appendToFile(text, durable);
    }
    if (running.owns_lock()) {
        // The running compaction copies the file as it was; this commit follows it there.
        std::vector<PendingWrite> copy;
        for (const PendingWrite *w : changes) copy.push_back(*w);
        job->sinceSnapshot.push_back(std::move(copy));
    }
    for (const PendingWrite *w : changes)
        apply(w->store, w->key, w->deleted, w->valueKnown ? std::optional(w->value) : std::nullopt, w->json);
    m_lineCount += int(changes.size());
    compactIfNeeded();
}

void DatabaseCore::appendToFile(const QByteArray &buffer, bool durable) {
    if (!m_held.isEmpty()) writeHeld();
    const int fd = m_fd;
    const qint64 written = writeAll(fd, buffer);
    QString problem;
    if (written != buffer.size()) problem = systemError(errno);
    else if (durable && !syncFileData(fd)) problem = systemError(errno);
    if (problem.isEmpty()) {
        m_fileSize += buffer.size();
        return;
    }
    // Take back whatever part of the lines reached the file, so a later append never follows a
    // torn line. If even that fails, stop writing: the next open drops the torn end.
    if (::ftruncate(fd, m_fileSize) != 0) {
        m_brokenReason = systemError(errno);
    }
    throw DatabaseError(QStringLiteral("Cannot write to the offline database %1: %2").arg(m_path, problem));
}

void DatabaseCore::writeHeld() {
    const qint64 written = writeAll(m_fd, m_held);
    const int error = errno;
    const qsizetype size = m_held.size();
    m_held.resize(0); // its room is kept for the next batch's lines
    if (written == size) {
        m_fileSize += size;
        return;
    }
    const QString problem = systemError(error);
    if (::ftruncate(m_fd, m_fileSize) != 0) qWarning().noquote() << "Offline database" << m_path << systemError(errno);
    // Memory holds the held commits, the file does not: the next write reads memory back from it.
    m_brokenReason = problem;
    throw DatabaseError(QStringLiteral("Cannot write to the offline database %1: %2").arg(m_path, problem));
}

void DatabaseCore::endBatch() {
    if (--m_batches > 0 || m_held.isEmpty()) return;
    writeHeld();
}

} // namespace qev
