#include "core/offline/database_core.h"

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
#include <QLockFile>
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

namespace {

// Marks the file as written by this engine, in the meta line beside the database's own version.
const QString kFormatKey = QStringLiteral("qev_jsonl");
constexpr int kFormatVersion = 1;
const QString kDefaultStore = QStringLiteral("_main");
// In the meta line of a file written whole: how many record lines follow it.
const QString kLinesKey = QStringLiteral("lines");
// The most a batch holds before writing (a page of a pull is a few hundred KB).
constexpr qsizetype kHeldLimit = 1 << 20;
// Records copied into a compaction's snapshot per turn of the event loop: a few milliseconds.
constexpr size_t kSnapshotSlice = 4000;
// The longest meta line this engine writes, its line end included.
constexpr qsizetype kLongestMetaLine =
    QByteArrayView(R"({"version":-9223372036854775808,"qev_jsonl":1,"lines":-2147483648})").size() + 1;

QHash<QString, std::weak_ptr<DatabaseCore>> &openCores() {
    static QHash<QString, std::weak_ptr<DatabaseCore>> cores;
    return cores;
}

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes all of `data`; gives the bytes written (fewer when the system refused the rest, with
// errno telling why).
qint64 writeAll(int fd, const QByteArray &data) {
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

// Flushes the file's data to the disk itself, not just to the system's cache.
bool syncFileData(int fd) {
    int r;
#if defined(Q_OS_DARWIN)
    if (::fcntl(fd, F_FULLFSYNC) == 0) return true;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
#else
    do r = ::fdatasync(fd);
    while (r != 0 && errno == EINTR);
#endif
    return r == 0;
}

// Writes a range of a file's data out to the disk and waits for it, without the file's metadata
// (cheap: no journal commit); a full flush still has to follow.
bool writeOut(int fd, qint64 offset, qint64 length) {
#if defined(Q_OS_LINUX)
    int r;
    do
        r = ::sync_file_range(fd, offset, length,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    while (r != 0 && errno == EINTR);
    return r == 0;
#else
    Q_UNUSED(offset);
    Q_UNUSED(length);
    return syncFileData(fd);
#endif
}

// Makes a rename or a new file in the folder survive a power cut.
void syncDirectory(const QString &dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The end of a JSON string that starts at `pos` and holds no escapes or control characters, or -1.
qsizetype plainStringEnd(QByteArrayView line, qsizetype pos) {
    if (pos >= line.size() || line[pos] != '"') return -1;
    for (qsizetype i = pos + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') return i + 1;
        if (c == '\\' || uchar(c) < 0x20) return -1;
    }
    return -1;
}

struct OwnLine {
    QString key;
    QString store;
    QByteArrayView value;
};

// Reads a line of this engine's own layout, {"key":"K","store":"S","value":{...}}, with key and
// store free of escapes, without parsing it whole; the value's text (its member order) is kept.
// `body` is the line without its closing brace.
std::optional<OwnLine> readOwnLayout(QByteArrayView body) {
    static constexpr QByteArrayView head("{\"key\":");
    static constexpr QByteArrayView storeTag(",\"store\":");
    static constexpr QByteArrayView valueTag(",\"value\":");
    if (!body.startsWith(head)) return std::nullopt;
    const qsizetype keyStart = head.size();
    const qsizetype keyEnd = plainStringEnd(body, keyStart);
    if (keyEnd < 0 || !body.sliced(keyEnd).startsWith(storeTag)) return std::nullopt;
    const qsizetype storeStart = keyEnd + storeTag.size();
    const qsizetype storeEnd = plainStringEnd(body, storeStart);
    if (storeEnd < 0 || !body.sliced(storeEnd).startsWith(valueTag)) return std::nullopt;
    const QByteArrayView key = body.sliced(keyStart + 1, keyEnd - keyStart - 2);
    const QByteArrayView store = body.sliced(storeStart + 1, storeEnd - storeStart - 2);
    if (!key.isValidUtf8() || !store.isValidUtf8()) return std::nullopt;
    const qsizetype valueStart = storeEnd + valueTag.size();
    // A file holds a few stores and many lines of each: the last name read is shared.
    thread_local QByteArray lastStore;
    thread_local QString lastStoreName;
    if (store != lastStore) {
        lastStore = store.toByteArray();
        lastStoreName = QString::fromUtf8(store);
    }
    return OwnLine{QString::fromUtf8(key), lastStoreName, body.sliced(valueStart)};
}

const QByteArrayView kCommitTag(",\"commit\":");
const QByteArrayView kMoreTag(",\"more\":");

// Digits that end `text` right before `end`; gives where they start (== end when there are none).
qsizetype digitsBefore(QByteArrayView text, qsizetype end) {
    qsizetype start = end;
    while (start > 0 && end - start < 18 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    return start;
}

// Splits the commit marks off a line written as `...,"commit":C,"more":M}`: gives the line up to
// them (without the closing brace) and the marks; a line without them gives itself.
QByteArrayView splitCommitMark(QByteArrayView line, std::optional<CommitMark> &mark) {
    mark.reset();
    if (!line.endsWith('}')) return line;
    const qsizetype close = line.size() - 1;
    const qsizetype moreStart = digitsBefore(line, close);
    if (moreStart == close || !line.first(moreStart).endsWith(kMoreTag)) return line.first(close);
    const qsizetype moreTag = moreStart - kMoreTag.size();
    const qsizetype commitStart = digitsBefore(line, moreTag);
    if (commitStart == moreTag || !line.first(commitStart).endsWith(kCommitTag)) return line.first(close);
    mark = CommitMark{line.sliced(commitStart, moreTag - commitStart).toLongLong(),
                      int(line.sliced(moreStart, close - moreStart).toInt())};
    return line.first(commitStart - kCommitTag.size());
}

struct BadLine {
    QString reason;
};

// One record line as read from the file.
struct RecordLine {
    QString store;
    QString key;
    bool deleted = false;
    std::optional<QJsonObject> value; // none: not parsed yet
    QByteArray json;
    std::optional<CommitMark> mark;
};

// The usual line, of this engine's own layout, is checked, not parsed: its value is parsed when
// the record is first used. None for any other line.
std::optional<RecordLine> readOwnRecordLine(QByteArrayView line) {
    RecordLine r;
    const QByteArrayView body = splitCommitMark(line, r.mark);
    const auto own = readOwnLayout(body);
    if (!own || !isJsonObject(own->value)) return std::nullopt;
    r.store = own->store;
    r.key = own->key;
    r.json = own->value.toByteArray();
    return r;
}

RecordLine readRecordLine(QByteArrayView line) {
    if (auto own = readOwnRecordLine(line)) return *std::move(own);
    // Anything else is judged by a full parse.
    RecordLine r;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &error);
    if (!doc.isObject())
        throw BadLine{error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object")};
    const QJsonObject o = doc.object();
    const QJsonValue key = o.value(QStringLiteral("key"));
    if (!key.isString()) throw BadLine{QStringLiteral("the record key is not text")};
    const QJsonValue storeValue = o.value(QStringLiteral("store"));
    if (!storeValue.isUndefined() && !storeValue.isString())
        throw BadLine{QStringLiteral("the store name is not text")};
    const QJsonValue commit = o.value(QStringLiteral("commit"));
    const QJsonValue more = o.value(QStringLiteral("more"));
    if (commit.isUndefined() != more.isUndefined() ||
        (!commit.isUndefined() && (!commit.isDouble() || !more.isDouble())))
        throw BadLine{QStringLiteral("the commit marks are damaged")};
    r.mark.reset();
    if (!commit.isUndefined()) r.mark = CommitMark{commit.toInteger(), int(more.toInteger())};
    r.store = storeValue.isString() ? storeValue.toString() : kDefaultStore;
    r.key = key.toString();
    if (o.value(QStringLiteral("deleted")).toBool(false)) {
        r.deleted = true;
        return r;
    }
    const QJsonValue value = o.value(QStringLiteral("value"));
    if (!value.isObject()) throw BadLine{QStringLiteral("the record value is not an object")};
    r.value = value.toObject();
    r.json = JsonWriter::compact(value);
    return r;
}

// The store and key of a damaged line, when the start of the line still shows them.
std::pair<QString, QString> visibleIdentity(QByteArrayView line) {
    static constexpr QByteArrayView head("{\"key\":");
    if (!line.startsWith(head)) return {};
    const qsizetype keyEnd = plainStringEnd(line, head.size());
    if (keyEnd < 0) return {};
    const QByteArrayView key = line.sliced(head.size() + 1, keyEnd - head.size() - 2);
    QByteArrayView rest = line.sliced(keyEnd);
    if (rest.startsWith(",\"deleted\":true")) rest = rest.sliced(15);
    static constexpr QByteArrayView storeTag(",\"store\":");
    QByteArrayView store;
    if (rest.startsWith(storeTag)) {
        const qsizetype storeEnd = plainStringEnd(rest, storeTag.size());
        if (storeEnd > 0) store = rest.sliced(storeTag.size() + 1, storeEnd - storeTag.size() - 2);
    }
    if (!key.isValidUtf8() || !store.isValidUtf8()) return {};
    return {QString::fromUtf8(store), QString::fromUtf8(key)};
}

QString recordId(const QString &store, const QString &key) { return store + QLatin1Char('/') + key; }

} // namespace

QString LostLine::describe() const {
    const QString where =
        store.isEmpty() && key.isEmpty()
            ? QStringLiteral("line %1 (store and key unreadable)").arg(lineNumber)
            : QStringLiteral("line %1 (%2 %3)").arg(lineNumber).arg(store.isEmpty() ? QStringLiteral("?") : store, key);
    return where + QStringLiteral(": ") + reason;
}

QList<LostLine> DatabaseRecovery::linesThatMayHold(const QString &store) const {
    QList<LostLine> out;
    for (const LostLine &line : lostLines)
        if (line.store.isEmpty() || line.store == store) out.append(line);
    return out;
}

QString DatabaseRecovery::summary(const QString &path) const {
    QStringList parts;
    for (const LostLine &line : lostLines) parts.append(line.describe());
    QString text =
        QStringLiteral(
            "❌ Offline database %1 was damaged; the damaged file was copied to %2. Kept every whole commit that could be read; lost: %3")
            .arg(path, damagedCopyPath, parts.isEmpty() ? QStringLiteral("nothing") : parts.join(QStringLiteral("; ")));
    if (!setAside.isEmpty()) text += QStringLiteral(". Set aside: ") + setAside.join(QStringLiteral(", "));
    if (!clearedStores.isEmpty()) text += QStringLiteral(". Cleared: ") + clearedStores.join(QStringLiteral(", "));
    return text;
}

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

QString DatabaseCore::normalizedPath(const QString &path) {
    // The folder's real path, so that one file reached through a linked folder is still one
    // database in this process.
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

// "in use by another process (Qev, process 1234)": which program holds a database's lock.
static QString inUseMessage(const QString &what, QLockFile &lock) {
    const QString holder = lockHolder(lock);
    return QStringLiteral("%1 is in use by another process%2")
        .arg(what, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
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

std::shared_ptr<DatabaseCore> DatabaseCore::acquire(const QString &path, const SalvagePolicy &policy) {
    const QString key = normalizedPath(path);
    if (auto open = openCores().value(key).lock()) return open;
    std::shared_ptr<DatabaseCore> core(new DatabaseCore(key));
    core->load(policy);
    openCores().insert(key, core);
    return core;
}

void DatabaseCore::deleteFile(const QString &path) {
    const QString key = normalizedPath(path);
    if (!openCores().value(key).expired())
        throw DatabaseError(
            QStringLiteral("Cannot delete the offline database %1: it is open in another window").arg(key));
    if (!QFileInfo::exists(key)) return;
    QLockFile lock(key + QStringLiteral(".lock"));
    if (!lockAgainstOtherProcesses(lock))
        throw DatabaseError(QStringLiteral("Cannot delete the offline database %1: ").arg(key) +
                            inUseMessage(QStringLiteral("it"), lock));
    QFile file(key);
    if (!file.remove())
        throw DatabaseError(QStringLiteral("Cannot delete the offline database %1: %2").arg(key, file.errorString()));
    syncDirectory(QFileInfo(key).absolutePath());
}

// Appends the file text of one commit that starts at byte `offset` of the file. The lines of a
// commit of several lines carry marks that let a reader tell a whole commit from one cut short.
static void appendCommitText(QByteArray &out, const std::vector<const PendingWrite *> &changes, qint64 offset) {
    const int n = int(changes.size());
    for (int i = 0; i < n; ++i)
        appendDatabaseLine(out, *changes[size_t(i)],
                           n > 1 ? std::optional(CommitMark{offset, n - 1 - i}) : std::nullopt);
}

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

DatabaseCore::DatabaseCore(QString path) : m_path(std::move(path)), m_settleTimer(std::make_unique<QTimer>()) {
    // While a compaction runs, its end is looked for now and then on this thread.
    m_settleTimer->setInterval(20);
    QObject::connect(m_settleTimer.get(), &QTimer::timeout, [this] {
        if (m_compaction && m_compaction->copying) {
            copySnapshot(kSnapshotSlice);
            return;
        }
        settleCompaction();
        // The commits made meanwhile may have made enough obsolete lines for another round.
        compactIfNeeded();
    });
}

DatabaseCore::~DatabaseCore() {
    if (!m_held.isEmpty() && m_brokenReason.isEmpty()) {
        try {
            writeHeld();
        } catch (const DatabaseError &e) {
            qWarning().noquote() << e.message();
        }
    }
    // A compaction under way is waited for, so a closed file is a compacted one.
    if (m_compaction) {
        if (m_compaction->copying) copySnapshot(std::numeric_limits<size_t>::max());
        m_compaction->wait();
        finishCompaction();
    }
    auto &cores = openCores();
    if (auto it = cores.find(m_path); it != cores.end() && it->expired()) cores.erase(it);
    if (m_fd >= 0) ::close(m_fd);
    // The lock file goes with m_lock.
}

// Reads a file's lines into its core: applies every whole commit, notes the lines that could not
// be kept and where the file's last whole commit ends.
struct DatabaseCore::Loader {
    Loader(DatabaseCore &c, const QByteArray &d) : core(c), data(d) {}

    DatabaseCore &core;
    const QByteArray &data;

    qint64 keep = 0; // end of the last whole commit: what a cut-back leaves
    QList<LostLine> lost;
    bool metaSeen = false;
    std::optional<int> compactedLines;
    int recordLines = 0;
    // From the first damage on: the line of each record's latest kept write, to tell which
    // records lost their last write to the damage.
    QHash<QString, int> lastWriteLine;

    struct Line {
        int number;
        RecordLine record;
    };
    struct OpenCommit {
        qint64 start;
        std::vector<Line> lines;
    };
    std::optional<OpenCommit> open;

    void run() {
        // A file without a single line end can be a first write cut short only when it is no
        // longer than a meta line. Anything longer is damage (say a tool turned every line end
        // into "\r"): it is read at "\r" instead, so that whatever it holds can still be kept.
        char lineEnd = '\n';
        if (!data.contains('\n') && data.size() > kLongestMetaLine) {
            lineEnd = '\r';
            lose(1, {}, {}, QStringLiteral("the file of %1 bytes has no line end").arg(data.size()));
        }
        // Lines are read a block at a time: the usual ones are checked on several threads, then
        // every line is taken in order on this one.
        constexpr size_t kBlock = 8192;
        std::vector<std::pair<qint64, qint64>> block; // start and end of each line
        std::vector<std::optional<RecordLine>> read;
        block.reserve(kBlock);
        qint64 pos = 0;
        int number = 0;
        bool cut = false;
        while (!cut && pos < data.size()) {
            block.clear();
            while (block.size() < kBlock && pos < data.size()) {
                const qint64 nl = data.indexOf(lineEnd, pos);
                if (nl < 0) {
                    cut = true; // an unterminated last line is a write cut short: never kept
                    ++number;
                    break;
                }
                block.emplace_back(pos, nl);
                pos = nl + 1;
            }
            read.assign(block.size(), std::nullopt);
            parallelFor(qsizetype(block.size()), [&](qsizetype i) {
                const auto [start, end] = block[size_t(i)];
                read[size_t(i)] = readOwnRecordLine(QByteArrayView(data.constData() + start, end - start));
            });
            for (size_t i = 0; i < block.size(); ++i)
                readLine(block[i].first, block[i].second, ++number, std::move(read[i]));
        }
        // A commit still open here lacks its last lines: it was cut short and is dropped whole.
        open.reset();
        if (compactedLines && recordLines < *compactedLines)
            lose(number, {}, {},
                 QStringLiteral("the file ends %1 lines before the end of its compacted part")
                     .arg(*compactedLines - recordLines));
    }

    // `ownRead`: the line as readOwnRecordLine read it, when it could.
    void readLine(qint64 start, qint64 end, int number, std::optional<RecordLine> ownRead) {
        const QByteArrayView line(data.constData() + start, end - start);
        if (line.trimmed().isEmpty()) {
            if (!open) keep = end + 1;
            return;
        }
        if (!metaSeen) {
            metaSeen = true;
            try {
                readMeta(line);
                ++core.m_lineCount;
                keep = end + 1;
            } catch (const BadLine &bad) {
                lose(number, {}, {}, QStringLiteral("not the meta line of a database file (%1)").arg(bad.reason));
            }
            return;
        }
        ++recordLines;
        RecordLine record;
        try {
            record = ownRead ? *std::move(ownRead) : readRecordLine(line);
        } catch (const BadLine &bad) {
            breakOpenCommit(QStringLiteral("line %1 of its commit is unreadable").arg(number));
            const auto [store, key] = visibleIdentity(line);
            lose(number, store, key, QStringLiteral("unreadable (%1)").arg(bad.reason));
            return;
        }
        if (!record.mark) {
            breakOpenCommit(QStringLiteral("its commit was never finished"));
            apply(Line{number, std::move(record)});
            keep = end + 1;
            return;
        }
        const CommitMark mark = *record.mark;
        if (mark.commit == start) {
            breakOpenCommit(QStringLiteral("its commit was never finished"));
            open = OpenCommit{start, {}};
        } else if (!open || open->start != mark.commit || open->lines.back().record.mark->more != mark.more + 1) {
            breakOpenCommit(QStringLiteral("its commit was never finished"));
            lose(number, record.store, record.key, QStringLiteral("the first lines of its commit are missing"));
            return;
        }
        open->lines.push_back(Line{number, std::move(record)});
        if (mark.more > 0) return;
        for (Line &l : open->lines) apply(std::move(l));
        open.reset();
        keep = end + 1;
    }

    void readMeta(QByteArrayView line) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()), &error);
        const QJsonObject meta = doc.object();
        const QJsonValue version = meta.value(QStringLiteral("version"));
        if (!doc.isObject() || !version.isDouble())
            throw BadLine{error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("no version")};
        const QJsonValue format = meta.value(kFormatKey);
        if (format.isDouble() && format.toInteger() > kFormatVersion)
            throw DatabaseError(
                QStringLiteral(
                    "Cannot open the offline database %1: it was written by a newer version of the application")
                    .arg(core.m_path));
        core.m_version = version.toInteger();
        const QJsonValue lines = meta.value(kLinesKey);
        if (lines.isDouble()) compactedLines = int(lines.toInteger());
    }

    void apply(Line line) {
        RecordLine &r = line.record;
        if (!lost.isEmpty()) lastWriteLine.insert(recordId(r.store, r.key), line.number);
        core.apply(r.store, r.key, r.deleted, r.value, r.json);
        ++core.m_lineCount;
    }

    // The lines read so far of an unfinished commit are lost when something other than its next
    // line follows them.
    void breakOpenCommit(const QString &reason) {
        if (!open) return;
        for (const Line &l : open->lines) lose(l.number, l.record.store, l.record.key, reason);
        open.reset();
    }

    void lose(int number, const QString &store, const QString &key, const QString &reason) {
        lost.append(LostLine{number, store, key, reason});
    }
};

void DatabaseCore::load(const SalvagePolicy &policy) {
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    if (!lockAgainstOtherProcesses(*m_lock)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            throw DatabaseError(inUseMessage(QStringLiteral("The offline database ") + m_path, *m_lock));
        throw DatabaseError(QStringLiteral("Cannot lock the offline database %1").arg(m_path));
    }
    // What a compaction cut short by a crash left behind.
    QFile::remove(m_path + QStringLiteral(".compact"));

    // The lock names this process and host; the database holds customers' details. Neither is
    // for other users of the machine, also when an earlier version left them readable.
    makeFilePrivate(m_lock->fileName());
    QFile file(m_path);
    makeFilePrivate(m_path);
    if (!file.exists()) {
        createNew();
        openForAppend();
        return;
    }
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw DatabaseError(QStringLiteral("Cannot read the offline database %1: %2").arg(m_path, file.errorString()));
    // The file's text is mapped for the open rather than copied; records keep copies of their own,
    // and the map goes when the open ends. Where it cannot be mapped, it is read.
    struct Mapped {
        void *address = MAP_FAILED;
        size_t length = 0;
        ~Mapped() {
            if (address != MAP_FAILED) ::munmap(address, length);
        }
    } mapped;
    QByteArray data;
    if (const qint64 size = file.size(); size > 0) {
        mapped.length = size_t(size);
        mapped.address = ::mmap(nullptr, mapped.length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.handle(), 0);
    }
    if (mapped.address != MAP_FAILED) {
        data = QByteArray::fromRawData(static_cast<const char *>(mapped.address), qsizetype(mapped.length));
    } else {
        data = file.readAll();
        if (file.error() != QFileDevice::NoError)
            throw DatabaseError(
                QStringLiteral("Cannot read the offline database %1: %2").arg(m_path, file.errorString()));
    }
    file.close();

    Loader loader(*this, data);
    loader.run();
    if (!loader.lost.isEmpty()) {
        salvage(data, loader.lost, loader.lastWriteLine, policy);
    } else if (m_lineCount == 0) {
        // Nothing but an interrupted first write: start the file again.
        createNew();
    } else if (loader.keep < data.size()) {
        // The last commit was cut short; drop it whole so the next append starts on a fresh line.
        QFile cut(m_path);
        if (!cut.open(QIODevice::ReadWrite) || !cut.resize(loader.keep))
            throw DatabaseError(
                QStringLiteral("Cannot repair the offline database %1: %2").arg(m_path, cut.errorString()));
        syncFileData(cut.handle());
        qWarning().noquote() << QStringLiteral("Offline database %1: dropped a commit cut short at its end (%2 bytes)")
                                    .arg(m_path)
                                    .arg(data.size() - loader.keep);
    }
    openForAppend();
}

void DatabaseCore::salvage(const QByteArray &data, QList<LostLine> lost, const QHash<QString, int> &lastWriteLine,
                           const SalvagePolicy &policy) {
    DatabaseRecovery recovery;
    recovery.lostLines = std::move(lost);

    // The damaged file as it was, before anything else happens to it.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copyPath = m_path + QStringLiteral(".damaged-") + stamp;
    for (int n = 2; QFileInfo::exists(copyPath); ++n)
        copyPath = m_path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    {
        QFile copy(copyPath);
        if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile) || copy.write(data) != data.size() ||
            !copy.flush() || !syncFileData(copy.handle()))
            throw DatabaseError(
                QStringLiteral("Cannot open the damaged offline database %1: it could not be copied aside to %2: %3")
                    .arg(m_path, copyPath, copy.errorString()));
    }
    syncDirectory(QFileInfo(m_path).absolutePath());
    recovery.damagedCopyPath = copyPath;

    // Records kept in an older state because their last write was lost.
    for (const LostLine &line : std::as_const(recovery.lostLines)) {
        if (line.store.isEmpty() || !policy.staleRecord) continue;
        const QString id = recordId(line.store, line.key);
        if (lastWriteLine.value(id, 0) > line.lineNumber || recovery.setAside.contains(id)) continue;
        const auto kept = get(line.store, line.key);
        if (!kept) continue;
        const auto replacement = policy.staleRecord(
            line.store, line.key, *kept,
            QStringLiteral("its last write was lost: %1; the damaged file is kept as %2")
                .arg(line.describe(), copyPath));
        if (!replacement) continue;
        const QJsonDocument doc = QJsonDocument::fromJson(*replacement);
        if (!doc.isObject()) continue;
        apply(line.store, line.key, false, doc.object(), *replacement);
        recovery.setAside.append(id);
    }
    for (const QString &store : policy.clearedStores) {
        const auto it = m_stores.find(store);
        if (it == m_stores.end() || it->second.records.empty()) continue;
        QStringList keys;
        for (const auto &entry : it->second.records) keys.append(entry.first);
        for (const QString &key : std::as_const(keys)) apply(store, key, true, {}, {});
        recovery.clearedStores.append(store);
    }

    writeWholeFile();
    qWarning().noquote() << recovery.summary(m_path);
    m_recovery = std::move(recovery);
}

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

namespace {
// What the parsed values kept for reuse may stand for, in bytes of their file text: the hot
// records (pull cursors, the outbox's latest, search index entries) stay parsed.
constexpr qsizetype kParsedBudget = 4 << 20;
constexpr qsizetype kParsedMaxEntries = 8192;
} // namespace

std::optional<QJsonObject> DatabaseCore::ParsedValues::find(const Entry *entry) {
    const auto it = m_byEntry.constFind(entry);
    if (it == m_byEntry.constEnd()) return std::nullopt;
    m_order.splice(m_order.end(), m_order, *it);
    return (*it)->value;
}

void DatabaseCore::ParsedValues::keep(const Entry *entry, const QJsonObject &value, qsizetype bytes) {
    forget(entry);
    if (bytes > kParsedBudget / 4) return;
    m_order.push_back(Kept{entry, value, bytes});
    m_byEntry.insert(entry, std::prev(m_order.end()));
    m_bytes += bytes;
    while (m_bytes > kParsedBudget || m_byEntry.size() > kParsedMaxEntries) forget(m_order.front().entry);
}

void DatabaseCore::ParsedValues::forget(const Entry *entry) {
    const auto it = m_byEntry.constFind(entry);
    if (it == m_byEntry.constEnd()) return;
    m_bytes -= (*it)->bytes;
    m_order.erase(*it);
    m_byEntry.erase(it);
}

QJsonObject DatabaseCore::valueOf(const Entry &entry, bool keep) const {
    if (auto kept = m_parsed.find(&entry)) return *std::move(kept);
    const QByteArray &json = entry.second.json;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject())
        throw DatabaseError(QStringLiteral("The offline database %1 holds a damaged record %2: %3")
                                .arg(m_path, entry.first, error.errorString()));
    QJsonObject value = doc.object();
    if (keep) m_parsed.keep(&entry, value, json.size());
    return value;
}

namespace {

// Records parsed together by a scan: enough to share out among threads, few enough that a scan
// whose filter keeps little never holds many parsed values at once.
constexpr size_t kParseBlock = 4096;

} // namespace

void DatabaseCore::apply(const QString &store, const QString &key, bool deleted,
                         const std::optional<QJsonObject> &value, const QByteArray &json) {
    Store &s = m_stores[store];
    auto it = s.records.find(key);
    if (it != s.records.end()) {
        const Entry *old = &*it;
        m_parsed.forget(old);
        for (FieldIndex &index : s.indexes) index.unfile(*old);
    }
    if (deleted) {
        if (it != s.records.end()) {
            s.records.erase(it);
            --m_liveCount;
        }
        return;
    }
    // The text is kept for as long as the record lives: without the spare room its writer left.
    const QByteArray text = json.capacity() - json.size() > 32 ? QByteArray(json.constData(), json.size()) : json;
    if (it != s.records.end()) {
        it->second.json = text;
    } else {
        it = s.records.emplace(key, StoredRecord{text}).first;
        ++m_liveCount;
    }
    // A value written now is likely read again soon (a merge reads what it wrote, a search index
    // entry grows record by record): it stays parsed a while.
    if (value) m_parsed.keep(&*it, *value, json.size());
    for (FieldIndex &index : s.indexes) index.file(*it, indexedValue(index, *it, value ? &*value : nullptr));
}

// A value of its own: one read out of a parsed record refers to the whole record's parse, which
// an index must not keep alive.
static QJsonValue detached(const QJsonValue &v) {
    switch (v.type()) {
    case QJsonValue::Bool: return QJsonValue(v.toBool());
    case QJsonValue::String: return QJsonValue(v.toString());
    case QJsonValue::Double: {
        const qint64 whole = v.toInteger();
        return double(whole) == v.toDouble() ? QJsonValue(whole) : QJsonValue(v.toDouble());
    }
    case QJsonValue::Null: return QJsonValue(QJsonValue::Null);
    default: return QJsonDocument::fromJson("[" + databasevalues::indexKey(v) + "]").array().first();
    }
}

QJsonValue DatabaseCore::indexedValue(const FieldIndex &index, const Entry &entry, const QJsonObject *parsed) const {
    if (parsed) return detached(databasevalues::valueAt(*parsed, index.steps));
    if (auto read = jsonValueAt(entry.second.json, index.utf8Steps)) return *std::move(read);
    return detached(databasevalues::valueAt(valueOf(entry, false), index.steps));
}

void DatabaseCore::FieldIndex::file(const Entry &entry, const QJsonValue &value) {
    if (value.isUndefined()) return;
    const QByteArray key = databasevalues::indexKey(value);
    quint32 &number = numberOfKey[key];
    if (!number) {
        if (freeNumbers.empty()) {
            buckets.emplace_back();
            number = quint32(buckets.size());
        } else {
            number = freeNumbers.back();
            freeNumbers.pop_back();
        }
        Bucket &bucket = buckets[number - 1];
        bucket.key = key;
        bucket.value = value;
    }
    buckets[number - 1].entries.insert(&entry);
    if (slot >= 0) entry.second.filedUnder[size_t(slot)] = number;
    else numberOfEntry.insert(&entry, number);
}

void DatabaseCore::FieldIndex::unfile(const Entry &entry) {
    quint32 number = 0;
    if (slot >= 0) std::swap(number, entry.second.filedUnder[size_t(slot)]);
    else number = numberOfEntry.take(&entry);
    if (!number) return;
    Bucket &bucket = buckets[number - 1];
    bucket.entries.remove(&entry);
    if (!bucket.entries.isEmpty()) return;
    // A value no record holds any more gives its number back.
    numberOfKey.remove(bucket.key);
    bucket = Bucket();
    freeNumbers.push_back(number);
}

void DatabaseCore::ensureIndexes(const QString &store, const QStringList &paths) {
    Store &s = m_stores[store];
    std::vector<FieldIndex> added;
    for (const QString &path : paths) {
        if (s.indexes.contains(path)) continue;
        if (std::any_of(added.begin(), added.end(), [&](const FieldIndex &i) { return i.steps.join('.') == path; }))
            continue;
        FieldIndex index;
        index.steps = path.split(QLatin1Char('.'));
        const qsizetype slot = s.indexes.size() + qsizetype(added.size());
        index.slot = slot < kNumbersInRecord ? int(slot) : -1;
        for (const QString &step : std::as_const(index.steps)) index.utf8Steps.append(step.toUtf8());
        added.push_back(std::move(index));
    }
    if (added.empty()) return;
    // Values read from the records' texts without parsing them, on several threads; a text that
    // needs the parser after all is parsed here.
    std::vector<const Entry *> entries;
    entries.reserve(s.records.size());
    for (const Entry &entry : s.records) entries.push_back(&entry);
    const size_t fields = added.size();
    std::vector<std::optional<QJsonValue>> read(entries.size() * fields);
    parallelFor(qsizetype(entries.size()), [&](qsizetype i) {
        for (size_t f = 0; f < fields; ++f)
            read[size_t(i) * fields + f] = jsonValueAt(entries[size_t(i)]->second.json, added[f].utf8Steps);
    });
    for (size_t i = 0; i < entries.size(); ++i) {
        for (size_t f = 0; f < fields; ++f) {
            std::optional<QJsonValue> &v = read[i * fields + f];
            added[f].file(*entries[i], v ? *v : indexedValue(added[f], *entries[i], nullptr));
        }
    }
    for (FieldIndex &index : added) s.indexes.insert(index.steps.join('.'), std::move(index));
}

std::optional<QJsonObject> DatabaseCore::get(const QString &store, const QString &key) const {
    const auto s = m_stores.find(store);
    if (s == m_stores.end()) return std::nullopt;
    const auto it = s->second.records.find(key);
    if (it == s->second.records.end()) return std::nullopt;
    return valueOf(*it);
}

std::vector<QJsonObject> DatabaseCore::valuesOf(const std::vector<const Entry *> &entries) const {
    std::vector<QJsonObject> values(entries.size());
    std::vector<size_t> toParse;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (auto kept = m_parsed.find(entries[i])) values[i] = *std::move(kept);
        else toParse.push_back(i);
    }
    std::vector<char> damaged(toParse.size(), 0);
    parallelFor(qsizetype(toParse.size()), [&](qsizetype k) {
        const QJsonDocument doc = QJsonDocument::fromJson(entries[toParse[size_t(k)]]->second.json);
        if (doc.isObject()) values[toParse[size_t(k)]] = doc.object();
        else damaged[size_t(k)] = 1;
    });
    for (size_t k = 0; k < toParse.size(); ++k)
        if (damaged[k]) valueOf(*entries[toParse[k]], false); // throws, saying why
    return values;
}

template<bool valueNeeded, typename Fn>
bool DatabaseCore::forEachMatch(const QString &store, const DatabaseFilter &filter, const PendingOverlay &overlay,
                                Fn &&fn) const {
    const auto storeIt = m_stores.find(store);
    const Store *s = storeIt == m_stores.end() ? nullptr : &storeIt->second;
    // When every field the filter names is indexed, the indexes decide without a parse.
    QHash<QString, const FieldIndex *> decidingIndexes;
    bool fromIndexes = !valueNeeded && s;
    if (fromIndexes) {
        for (const QString &path : filter.paths()) {
            const auto it = s->indexes.constFind(path);
            if (it == s->indexes.constEnd()) {
                fromIndexes = false;
                break;
            }
            decidingIndexes.insert(path, &it.value());
        }
    }
    const Entry *current = nullptr;
    const auto indexedValue = [&](const QStringList &, const QString &path) {
        const FieldIndex *index = decidingIndexes.value(path);
        const quint32 number = index->numberOf(*current);
        return number ? index->buckets[number - 1].value : QJsonValue(QJsonValue::Undefined);
    };
    // Records whose values are needed are parsed a block at a time, the block on several threads.
    std::vector<const Entry *> block;
    const auto visitBlock = [&] {
        const std::vector<QJsonObject> values = valuesOf(block);
        for (size_t i = 0; i < block.size(); ++i)
            if (filter.matches(values[i])) fn(block[i]->first, values[i]);
        block.clear();
    };
    auto visitCommitted = [&](const Entry &entry) {
        if (!overlay.isEmpty() && overlay.contains(entry.first)) return;
        if (fromIndexes) {
            current = &entry;
            if (filter.matches(indexedValue)) fn(entry.first, QJsonObject());
            return;
        }
        block.push_back(&entry);
        if (block.size() >= kParseBlock) visitBlock();
    };

    // Use the index that leaves the fewest records to read, when the filter pins an indexed field.
    const FieldIndex *best = nullptr;
    QList<QByteArray> bestKeys;
    qsizetype bestSize = 0;
    if (s) {
        for (auto it = s->indexes.constBegin(); it != s->indexes.constEnd(); ++it) {
            const auto values = filter.requiredValues(it.key());
            if (!values) continue;
            QList<QByteArray> keys;
            qsizetype size = 0;
            for (const QJsonValue &v : *values) {
                const QByteArray k = databasevalues::indexKey(v);
                if (keys.contains(k)) continue;
                keys.append(k);
                if (const auto *entries = it->entriesUnder(k)) size += entries->size();
            }
            if (!best || size < bestSize) {
                best = &it.value();
                bestKeys = std::move(keys);
                bestSize = size;
            }
        }
    }
    if (best) {
        // A record is filed under one value per field, so the buckets never share a record.
        for (const QByteArray &k : std::as_const(bestKeys)) {
            if (const auto *entries = best->entriesUnder(k))
                for (const Entry *entry : *entries) visitCommitted(*entry);
        }
    } else if (s) {
        for (const Entry &entry : s->records) visitCommitted(entry);
    }
    if (!block.empty()) visitBlock();
    for (auto it = overlay.constBegin(); it != overlay.constEnd(); ++it)
        if (!(*it)->deleted && filter.matches((*it)->value)) fn(it.key(), (*it)->value);
    return !best && overlay.isEmpty();
}

QList<DatabaseRecord> DatabaseCore::find(const QString &store, const DatabaseQuery &query,
                                         const PendingOverlay &overlay) const {
    // Each found record with its sort values, read once rather than at every comparison.
    struct Found {
        DatabaseRecord record;
        QList<QJsonValue> sortValues;
    };
    QList<QStringList> sortSteps;
    for (const DatabaseSort &s : query.sort) sortSteps.append(s.path.split(QLatin1Char('.')));
    std::vector<Found> found;
    const bool inKeyOrder = forEachMatch(store, query.filter, overlay,
                                         [&](const QString &key, const QJsonObject &value) {
                                             Found f{{key, value}, {}};
                                             f.sortValues.reserve(sortSteps.size());
                                             for (const QStringList &steps : sortSteps)
                                                 f.sortValues.append(databasevalues::valueAt(value, steps));
                                             found.push_back(std::move(f));
                                         });

    auto less = [&](const Found &a, const Found &b) {
        for (qsizetype i = 0; i < sortSteps.size(); ++i) {
            const int c = databasevalues::sortOrder(a.sortValues[i], b.sortValues[i]);
            if (c != 0) return query.sort[i].ascending ? c < 0 : c > 0;
        }
        return a.record.key < b.record.key;
    };
    const size_t offset = size_t(std::max(0, query.offset));
    size_t end = found.size();
    if (query.limit >= 0) end = std::min(end, offset + size_t(query.limit));
    if (offset >= end) return {};
    if (inKeyOrder && sortSteps.isEmpty()) {
        // Already in the order asked for.
    } else if (end < found.size()) std::partial_sort(found.begin(), found.begin() + qsizetype(end), found.end(), less);
    else std::sort(found.begin(), found.end(), less);
    QList<DatabaseRecord> out;
    out.reserve(qsizetype(end - offset));
    for (size_t i = offset; i < end; ++i) out.append(std::move(found[i].record));
    return out;
}

int DatabaseCore::count(const QString &store, const DatabaseFilter &filter, const PendingOverlay &overlay) const {
    int n = 0;
    forEachMatch<false>(store, filter, overlay, [&](const QString &, const QJsonObject &) { ++n; });
    return n;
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

void DatabaseCore::recoverIfBroken() {
    if (m_brokenReason.isEmpty()) return;
    if (m_compaction) {
        // Its new file is made from memory: once in place, memory and file agree again.
        if (m_compaction->copying) copySnapshot(std::numeric_limits<size_t>::max());
        m_compaction->wait();
        const bool replaced = m_compaction->replaced;
        finishCompaction();
        if (replaced && m_fd >= 0) {
            m_brokenReason.clear();
            return;
        }
    }
    // The file ends with its last whole commit once what a failed write left past it is cut away;
    // memory is read again from it, dropping the held commits the file never got.
    if (m_fd >= 0 && ::ftruncate(m_fd, m_fileSize) != 0)
        throw DatabaseError(QStringLiteral("Cannot write to the offline database %1: %2 (%3)")
                                .arg(m_path, m_brokenReason, systemError(errno)));
    QFile file(m_path);
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DatabaseError(QStringLiteral("Cannot write to the offline database %1: %2 (%3)")
                                .arg(m_path, m_brokenReason, file.errorString()));
    file.close();
    if (m_fd >= 0) data.truncate(m_fileSize);

    QList<std::pair<QString, QStringList>> indexed;
    for (const auto &[storeName, store] : m_stores) {
        QList<std::pair<int, QString>> bySlot;
        for (auto it = store.indexes.constBegin(); it != store.indexes.constEnd(); ++it)
            bySlot.append({it->slot < 0 ? kNumbersInRecord : it->slot, it.key()});
        std::sort(bySlot.begin(), bySlot.end());
        QStringList paths;
        for (const auto &[slot, path] : bySlot) paths.append(path);
        indexed.append({storeName, paths});
    }
    m_stores.clear();
    m_parsed = ParsedValues();
    m_held.clear();
    m_liveCount = 0;
    m_lineCount = 0;
    Loader loader(*this, data);
    loader.run();
    for (const auto &[storeName, paths] : std::as_const(indexed)) {
        m_stores[storeName];
        ensureIndexes(storeName, paths);
    }
    if (m_fd < 0) openForAppend();
    qWarning().noquote() << QStringLiteral("Offline database %1 is written again after a failed write (%2)")
                                .arg(m_path, m_brokenReason);
    m_brokenReason.clear();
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
