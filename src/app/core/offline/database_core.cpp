#include "core/offline/database_core.h"

#include "core/offline/database_error.h"
#include "core/utils/json_writer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace qev {

namespace {

// Marks the file as written by this engine, in the meta line beside the database's own version.
const QString kFormatKey = QStringLiteral("qev_jsonl");
constexpr int kFormatVersion = 1;
const QString kDefaultStore = QStringLiteral("_main");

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
std::optional<OwnLine> readOwnLayout(QByteArrayView line) {
    static constexpr QByteArrayView head("{\"key\":");
    static constexpr QByteArrayView storeTag(",\"store\":");
    static constexpr QByteArrayView valueTag(",\"value\":");
    if (!line.startsWith(head) || !line.endsWith('}')) return std::nullopt;
    const qsizetype keyStart = head.size();
    const qsizetype keyEnd = plainStringEnd(line, keyStart);
    if (keyEnd < 0 || !line.sliced(keyEnd).startsWith(storeTag)) return std::nullopt;
    const qsizetype storeStart = keyEnd + storeTag.size();
    const qsizetype storeEnd = plainStringEnd(line, storeStart);
    if (storeEnd < 0 || !line.sliced(storeEnd).startsWith(valueTag)) return std::nullopt;
    const QByteArrayView key = line.sliced(keyStart + 1, keyEnd - keyStart - 2);
    const QByteArrayView store = line.sliced(storeStart + 1, storeEnd - storeStart - 2);
    if (!key.isValidUtf8() || !store.isValidUtf8()) return std::nullopt;
    const qsizetype valueStart = storeEnd + valueTag.size();
    return OwnLine{QString::fromUtf8(key), QString::fromUtf8(store), line.sliced(valueStart, line.size() - valueStart - 1)};
}

struct BadLine {
    QString reason;
};

} // namespace

// Writes a JSON string; plain ASCII text (the usual keys and store names) is copied as it is,
// anything else goes through the JSON writer's escaping.
static void appendJsonString(QByteArray &out, const QString &text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u >= 0x7f || u == u'"' || u == u'\\') {
            JsonWriter::appendString(out, text);
            return;
        }
    }
    out += '"';
    out += text.toLatin1();
    out += '"';
}

QByteArray databaseLine(const PendingWrite &write) {
    QByteArray line;
    line.reserve(write.json.size() + write.key.size() + write.store.size() + 48);
    line += "{\"key\":";
    appendJsonString(line, write.key);
    if (write.deleted) line += ",\"deleted\":true";
    line += ",\"store\":";
    appendJsonString(line, write.store);
    if (!write.deleted) {
        line += ",\"value\":";
        line += write.json;
    }
    line += "}\n";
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

// Locks a database file against other processes. A lock is stale only when its process is gone,
// never because it is old: a shop keeps the application open for days. A lock that names this
// very process can only be left from an earlier run that had the same process id (after a
// restart of the computer), since this process takes each file's lock once.
static bool lockDatabaseFile(QLockFile &lock) {
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) return true;
    qint64 pid = 0;
    QString host, application;
    if (lock.error() != QLockFile::LockFailedError || !lock.getLockInfo(&pid, &host, &application) ||
        pid != QCoreApplication::applicationPid() || (!host.isEmpty() && host != QSysInfo::machineHostName()))
        return false;
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

std::shared_ptr<DatabaseCore> DatabaseCore::acquire(const QString &path) {
    const QString key = normalizedPath(path);
    if (auto open = openCores().value(key).lock()) return open;
    std::shared_ptr<DatabaseCore> core(new DatabaseCore(key));
    core->load();
    openCores().insert(key, core);
    return core;
}

void DatabaseCore::deleteFile(const QString &path) {
    const QString key = normalizedPath(path);
    if (!openCores().value(key).expired())
        throw DatabaseError(QStringLiteral("Cannot delete the offline database %1: it is open in another window").arg(key));
    if (!QFileInfo::exists(key)) return;
    QLockFile lock(key + QStringLiteral(".lock"));
    if (!lockDatabaseFile(lock))
        throw DatabaseError(QStringLiteral("Cannot delete the offline database %1: it is in use by another process").arg(key));
    QFile file(key);
    if (!file.remove())
        throw DatabaseError(QStringLiteral("Cannot delete the offline database %1: %2").arg(key, file.errorString()));
    syncDirectory(QFileInfo(key).absolutePath());
}

DatabaseCore::DatabaseCore(QString path) : m_path(std::move(path)) {}

DatabaseCore::~DatabaseCore() {
    auto &cores = openCores();
    if (auto it = cores.find(m_path); it != cores.end() && it->expired()) cores.erase(it);
    m_file.close();
    // The lock file goes with m_lock.
}

void DatabaseCore::load() {
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    if (!lockDatabaseFile(*m_lock)) {
        if (m_lock->error() == QLockFile::LockFailedError)
            throw DatabaseError(QStringLiteral("The offline database %1 is in use by another process").arg(m_path));
        throw DatabaseError(QStringLiteral("Cannot lock the offline database %1").arg(m_path));
    }

    QFile file(m_path);
    if (!file.exists()) {
        createNew();
        openForAppend();
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Cannot read the offline database %1: %2").arg(m_path, file.errorString()));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DatabaseError(QStringLiteral("Cannot read the offline database %1: %2").arg(m_path, file.errorString()));
    file.close();

    const qint64 keep = parse(data);
    if (m_lineCount == 0) {
        // Nothing but an interrupted first write: start the file again.
        createNew();
    } else if (keep < data.size()) {
        // The last append was cut short; drop it so the next append starts on a fresh line.
        QFile cut(m_path);
        if (!cut.open(QIODevice::ReadWrite) || !cut.resize(keep))
            throw DatabaseError(QStringLiteral("Cannot repair the offline database %1: %2").arg(m_path, cut.errorString()));
        syncFileData(cut.handle());
        qWarning().noquote() << QStringLiteral("Offline database %1: dropped an incomplete last line (%2 bytes)")
                                    .arg(m_path)
                                    .arg(data.size() - keep);
    }
    openForAppend();
}

// Reads every line into memory. Gives the length of the part of the file to keep: everything but
// an unterminated or unreadable last line. Any other damaged line fails the open.
qint64 DatabaseCore::parse(const QByteArray &data) {
    struct Span {
        qint64 start;
        qint64 end; // excludes the newline
        bool terminated;
    };
    std::vector<Span> lines;
    qint64 pos = 0;
    while (pos < data.size()) {
        const qint64 nl = data.indexOf('\n', pos);
        if (nl < 0) {
            lines.push_back({pos, data.size(), false});
            break;
        }
        lines.push_back({pos, nl, true});
        pos = nl + 1;
    }
    auto isBlank = [&](const Span &s) {
        for (qint64 i = s.start; i < s.end; ++i)
            if (!QChar::isSpace(uchar(data[i]))) return false;
        return true;
    };
    qint64 lastContent = -1;
    for (qint64 i = qint64(lines.size()) - 1; i >= 0; --i)
        if (!isBlank(lines[size_t(i)])) {
            lastContent = i;
            break;
        }

    qint64 keep = 0;
    for (qint64 i = 0; i < qint64(lines.size()); ++i) {
        const Span &s = lines[size_t(i)];
        const bool last = i == lastContent;
        if (isBlank(s)) {
            if (s.terminated) keep = s.end + 1;
            continue;
        }
        if (!s.terminated) break; // only the last line can lack its newline
        const QByteArray line = QByteArray::fromRawData(data.constData() + s.start, s.end - s.start);
        try {
            if (m_lineCount == 0) {
                QJsonParseError error;
                const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
                const QJsonValue version = doc.object().value(QStringLiteral("version"));
                if (!doc.isObject() || !version.isDouble()) throw BadLine{QStringLiteral("not a database file")};
                const QJsonValue format = doc.object().value(kFormatKey);
                if (format.isDouble() && format.toInteger() > kFormatVersion)
                    throw BadLine{QStringLiteral("written by a newer version of the application")};
                m_version = version.toInteger();
            } else {
                applyLine(line);
            }
        } catch (const BadLine &bad) {
            if (last) break;
            throw DatabaseError(QStringLiteral("Cannot open the offline database %1: line %2 is damaged (%3)")
                                    .arg(m_path)
                                    .arg(i + 1)
                                    .arg(bad.reason));
        }
        ++m_lineCount;
        keep = s.end + 1;
    }
    return keep;
}

void DatabaseCore::applyLine(const QByteArray &line) {
    if (const auto own = readOwnLayout(line)) {
        const QByteArray value = QByteArray::fromRawData(own->value.data(), own->value.size());
        const QJsonDocument doc = QJsonDocument::fromJson(value);
        if (doc.isObject()) {
            apply(own->store, own->key, false, doc.object(), QByteArray(value.constData(), value.size()));
            return;
        }
        // Anything else is judged by a full parse below.
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (!doc.isObject()) throw BadLine{error.error != QJsonParseError::NoError ? error.errorString() : QStringLiteral("not an object")};
    const QJsonObject o = doc.object();
    const QJsonValue key = o.value(QStringLiteral("key"));
    if (!key.isString()) throw BadLine{QStringLiteral("the record key is not text")};
    const QJsonValue storeValue = o.value(QStringLiteral("store"));
    if (!storeValue.isUndefined() && !storeValue.isString()) throw BadLine{QStringLiteral("the store name is not text")};
    const QString store = storeValue.isString() ? storeValue.toString() : kDefaultStore;
    if (o.value(QStringLiteral("deleted")).toBool(false)) {
        apply(store, key.toString(), true, {}, {});
        return;
    }
    const QJsonValue value = o.value(QStringLiteral("value"));
    if (!value.isObject()) throw BadLine{QStringLiteral("the record value is not an object")};
    apply(store, key.toString(), false, value.toObject(), JsonWriter::compact(value));
}

QByteArray DatabaseCore::metaLine() const {
    return JsonWriter::orderedObject({{u"version", QJsonValue(m_version)}, {kFormatKey, kFormatVersion}}) + '\n';
}

void DatabaseCore::createNew() {
    QSaveFile out(m_path);
    if (!out.open(QIODevice::WriteOnly) || out.write(metaLine()) < 0 || !out.commit())
        throw DatabaseError(QStringLiteral("Cannot create the offline database %1: %2").arg(m_path, out.errorString()));
    syncDirectory(QFileInfo(m_path).absolutePath());
    m_lineCount = 1;
}

void DatabaseCore::openForAppend() {
    m_file.setFileName(m_path);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw DatabaseError(QStringLiteral("Cannot open the offline database %1 for writing: %2").arg(m_path, m_file.errorString()));
    m_fileSize = m_file.size();
}

void DatabaseCore::apply(const QString &store, const QString &key, bool deleted, const QJsonObject &value,
                         const QByteArray &json) {
    Store &s = m_stores[store];
    auto it = s.records.find(key);
    if (it != s.records.end()) {
        for (FieldIndex &index : s.indexes) {
            const QJsonValue old = databasevalues::valueAt(it->second.value, index.steps);
            if (old.isUndefined()) continue;
            auto bucket = index.entriesByValue.find(databasevalues::indexKey(old));
            if (bucket == index.entriesByValue.end()) continue;
            bucket->remove(&*it);
            if (bucket->isEmpty()) index.entriesByValue.erase(bucket);
        }
    }
    if (deleted) {
        if (it != s.records.end()) {
            s.records.erase(it);
            --m_liveCount;
        }
        return;
    }
    if (it != s.records.end()) {
        it->second = StoredRecord{value, json};
    } else {
        it = s.records.emplace(key, StoredRecord{value, json}).first;
        ++m_liveCount;
    }
    for (FieldIndex &index : s.indexes) {
        const QJsonValue v = databasevalues::valueAt(value, index.steps);
        if (!v.isUndefined()) index.entriesByValue[databasevalues::indexKey(v)].insert(&*it);
    }
}

void DatabaseCore::ensureIndex(const QString &store, const QString &path) {
    Store &s = m_stores[store];
    if (s.indexes.contains(path)) return;
    FieldIndex index;
    index.steps = path.split(QLatin1Char('.'));
    for (const Entry &entry : s.records) {
        const QJsonValue v = databasevalues::valueAt(entry.second.value, index.steps);
        if (!v.isUndefined()) index.entriesByValue[databasevalues::indexKey(v)].insert(&entry);
    }
    s.indexes.insert(path, std::move(index));
}

std::optional<QJsonObject> DatabaseCore::get(const QString &store, const QString &key) const {
    const auto s = m_stores.find(store);
    if (s == m_stores.end()) return std::nullopt;
    const auto it = s->second.records.find(key);
    if (it == s->second.records.end()) return std::nullopt;
    return it->second.value;
}

template<typename Fn>
void DatabaseCore::forEachMatch(const QString &store, const DatabaseFilter &filter, const PendingOverlay &overlay,
                                Fn &&fn) const {
    const auto storeIt = m_stores.find(store);
    const Store *s = storeIt == m_stores.end() ? nullptr : &storeIt->second;
    auto visitCommitted = [&](const Entry &entry) {
        if (!overlay.contains(entry.first) && filter.matches(entry.second.value)) fn(entry.first, entry.second.value);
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
                size += it->entriesByValue.value(k).size();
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
            const auto bucket = best->entriesByValue.constFind(k);
            if (bucket == best->entriesByValue.constEnd()) continue;
            for (const Entry *entry : *bucket) visitCommitted(*entry);
        }
    } else if (s) {
        for (const Entry &entry : s->records) visitCommitted(entry);
    }
    for (auto it = overlay.constBegin(); it != overlay.constEnd(); ++it)
        if (!(*it)->deleted && filter.matches((*it)->value)) fn(it.key(), (*it)->value);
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
    forEachMatch(store, query.filter, overlay, [&](const QString &key, const QJsonObject &value) {
        Found f{{key, value}, {}};
        f.sortValues.reserve(sortSteps.size());
        for (const QStringList &steps : sortSteps) f.sortValues.append(databasevalues::valueAt(value, steps));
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
    if (end < found.size())
        std::partial_sort(found.begin(), found.begin() + qsizetype(end), found.end(), less);
    else
        std::sort(found.begin(), found.end(), less);
    QList<DatabaseRecord> out;
    out.reserve(qsizetype(end - offset));
    for (size_t i = offset; i < end; ++i) out.append(std::move(found[i].record));
    return out;
}

int DatabaseCore::count(const QString &store, const DatabaseFilter &filter, const PendingOverlay &overlay) const {
    int n = 0;
    forEachMatch(store, filter, overlay, [&](const QString &, const QJsonObject &) { ++n; });
    return n;
}

void DatabaseCore::commit(const std::vector<PendingWrite> &writes) {
    if (!m_brokenReason.isEmpty()) throw DatabaseError(m_brokenReason);
    std::vector<const PendingWrite *> changes;
    changes.reserve(writes.size());
    for (const PendingWrite &w : writes) {
        // Removing a record that is not there changes nothing and writes nothing.
        if (w.deleted && !get(w.store, w.key)) continue;
        changes.push_back(&w);
    }
    if (changes.empty()) return;

    QByteArray buffer;
    bool durable = false;
    for (const PendingWrite *w : changes) {
        buffer += databaseLine(*w);
        durable = durable || m_durableStores.contains(w->store);
    }
    appendToFile(buffer, durable);
    for (const PendingWrite *w : changes) apply(w->store, w->key, w->deleted, w->value, w->json);
    m_lineCount += int(changes.size());
    compactIfNeeded();
}

void DatabaseCore::appendToFile(const QByteArray &buffer, bool durable) {
    const int fd = m_file.handle();
    const qint64 written = writeAll(fd, buffer);
    QString problem;
    if (written != buffer.size())
        problem = systemError(errno);
    else if (durable && !syncFileData(fd))
        problem = systemError(errno);
    if (problem.isEmpty()) {
        m_fileSize += buffer.size();
        return;
    }
    // Take back whatever part of the lines reached the file, so a later append never follows a
    // torn line. If even that fails, stop writing: the next open drops the torn end.
    if (::ftruncate(fd, m_fileSize) != 0) {
        m_brokenReason = QStringLiteral("The offline database %1 cannot be written until it is opened again (%2)")
                             .arg(m_path, systemError(errno));
    }
    throw DatabaseError(QStringLiteral("Cannot write to the offline database %1: %2").arg(m_path, problem));
}

void DatabaseCore::compactIfNeeded() {
    const int obsolete = obsoleteLineCount();
    if (obsolete > 5 && obsolete * 5 > m_lineCount) compact();
}

void DatabaseCore::compact() {
    QSaveFile out(m_path);
    bool ok = out.open(QIODevice::WriteOnly);
    QByteArray chunk = metaLine();
    for (const auto &[storeName, store] : m_stores) {
        for (const auto &[key, record] : store.records) {
            chunk += databaseLine(PendingWrite{storeName, key, false, {}, record.json});
            if (chunk.size() >= (1 << 20)) {
                ok = ok && out.write(chunk) == chunk.size();
                chunk.clear();
            }
        }
    }
    ok = ok && out.write(chunk) == chunk.size();
    // The new file is flushed to the disk and renamed over the old one only when complete.
    if (!ok || !out.commit()) {
        out.cancelWriting();
        qWarning().noquote() << QStringLiteral("❌ Offline database %1: compaction failed, the file is kept as it was: %2")
                                    .arg(m_path, out.errorString());
        return;
    }
    syncDirectory(QFileInfo(m_path).absolutePath());
    m_file.close();
    m_lineCount = 1 + m_liveCount;
    try {
        openForAppend();
    } catch (const DatabaseError &e) {
        m_brokenReason = e.message();
    }
}

} // namespace qev
