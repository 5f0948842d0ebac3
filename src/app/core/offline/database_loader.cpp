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

// DatabaseCore's loader: reads a file's lines into memory at open (the engine's own line layout
// checked rather than parsed, any other line parsed), keeps every whole commit, notes the lines it
// could not keep, and salvages a damaged file (a copy aside, the salvage policy, the file written
// again from what was kept); reads the file again when a failed write left memory and file apart.
// Owns nothing past the read: the loaded records belong to the core.

using namespace databasefile;

namespace {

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

// A line of this engine's own layout, as views into the file's text.
struct OwnLine {
    QByteArrayView key;
    QByteArrayView store;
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
    return OwnLine{key, store, body.sliced(storeEnd + valueTag.size())};
}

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

// A line of this engine's own layout, checked: views into the file's text, with its commit marks.
struct CheckedLine {
    OwnLine own;
    std::optional<CommitMark> mark;
};

// The usual line, of this engine's own layout, is checked, not parsed: its value is parsed when
// the record is first used. None for any other line. Allocates nothing, so that the checks can be
// shared out among threads without growing their heaps.
std::optional<CheckedLine> checkOwnRecordLine(QByteArrayView line) {
    CheckedLine c;
    const QByteArrayView body = splitCommitMark(line, c.mark);
    const auto own = readOwnLayout(body);
    if (!own || !isJsonObject(own->value)) return std::nullopt;
    c.own = *own;
    return c;
}

// Reads record lines on one thread: a file holds a few stores and many lines of each, so the last
// store name read is shared.
class RecordLineReader {
public:
    // A checked line of the engine's own layout, its texts copied out of the file.
    RecordLine take(const CheckedLine &checked) {
        if (checked.own.store != m_lastStore) {
            m_lastStore = checked.own.store.toByteArray();
            m_lastStoreName = QString::fromUtf8(checked.own.store);
        }
        RecordLine r;
        r.store = m_lastStoreName;
        r.key = QString::fromUtf8(checked.own.key);
        r.json = checked.own.value.toByteArray();
        r.mark = checked.mark;
        return r;
    }

private:
    QByteArray m_lastStore;
    QString m_lastStoreName;
};

// A line other than the engine's own layout, judged by a full parse.
RecordLine readRecordLine(QByteArrayView line) {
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
    RecordLineReader reader;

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
        std::vector<std::optional<CheckedLine>> read;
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
                read[size_t(i)] = checkOwnRecordLine(QByteArrayView(data.constData() + start, end - start));
            });
            for (size_t i = 0; i < block.size(); ++i) readLine(block[i].first, block[i].second, ++number, read[i]);
        }
        // A commit still open here lacks its last lines: it was cut short and is dropped whole.
        open.reset();
        if (compactedLines && recordLines < *compactedLines)
            lose(number, {}, {},
                 QStringLiteral("the file ends %1 lines before the end of its compacted part")
                     .arg(*compactedLines - recordLines));
    }

    // `checked`: the line as checkOwnRecordLine read it, when it could.
    void readLine(qint64 start, qint64 end, int number, const std::optional<CheckedLine> &checked) {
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
            record = checked ? reader.take(*checked) : readRecordLine(line);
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
    m_lock = std::make_unique<ProcessLock>(m_path + QStringLiteral(".lock"));
    switch (m_lock->tryLock()) {
    case ProcessLock::Result::locked: break;
    case ProcessLock::Result::held:
        throw DatabaseError(inUseMessage(QStringLiteral("The offline database ") + m_path, *m_lock));
    case ProcessLock::Result::failed:
        throw DatabaseError(QStringLiteral("Cannot lock the offline database %1").arg(m_path));
    }
    // What a compaction cut short by a crash left behind.
    QFile::remove(m_path + QStringLiteral(".compact"));

    // The database holds customers' details: not for other users of the machine, also when an
    // earlier version left it readable.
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
    qWarning().noquote()
        << QStringLiteral("Offline database %1 is written again after a failed write (%2)").arg(m_path, m_brokenReason);
    m_brokenReason.clear();
}

} // namespace qev
