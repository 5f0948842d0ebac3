#include "core/offline/database_core.h"

#include "core/offline/database_error.h"
#include "core/utils/json_writer.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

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

QByteArray linePrefix(const QString &key, const QString &store) {
    QByteArray out = "{\"key\":";
    JsonWriter::appendString(out, key);
    out += ",\"store\":";
    JsonWriter::appendString(out, store);
    out += ",\"value\":";
    return out;
}

struct BadLine {
    QString reason;
};

} // namespace

QByteArray databaseLine(const PendingWrite &write) {
    QByteArray line;
    line.reserve(write.json.size() + write.key.size() + write.store.size() + 48);
    line += "{\"key\":";
    JsonWriter::appendString(line, write.key);
    if (write.deleted) line += ",\"deleted\":true";
    line += ",\"store\":";
    JsonWriter::appendString(line, write.store);
    if (!write.deleted) {
        line += ",\"value\":";
        line += write.json;
    }
    line += "}\n";
    return line;
}

QString DatabaseCore::normalizedPath(const QString &path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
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
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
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
    // A lock is stale only when its process is gone, never because it is old: a shop keeps the
    // application open for days.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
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
    // Keep the value's text as written (its member order) when the line has this engine's layout.
    QByteArray json;
    const QByteArray prefix = linePrefix(key.toString(), store);
    if (o.size() == 3 && line.startsWith(prefix) && line.endsWith('}'))
        json = QByteArray(line.constData() + prefix.size(), line.size() - prefix.size() - 1);
    else
        json = JsonWriter::compact(value);
    apply(store, key.toString(), false, value.toObject(), json);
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
            auto bucket = index.keysByValue.find(databasevalues::indexKey(old));
            if (bucket == index.keysByValue.end()) continue;
            bucket->remove(key);
            if (bucket->isEmpty()) index.keysByValue.erase(bucket);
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
        s.records.emplace(key, StoredRecord{value, json});
        ++m_liveCount;
    }
    for (FieldIndex &index : s.indexes) {
        const QJsonValue v = databasevalues::valueAt(value, index.steps);
        if (!v.isUndefined()) index.keysByValue[databasevalues::indexKey(v)].insert(key);
    }
}

void DatabaseCore::ensureIndex(const QString &store, const QString &path) {
    Store &s = m_stores[store];
    if (s.indexes.contains(path)) return;
    FieldIndex index;
    index.steps = path.split(QLatin1Char('.'));
    for (const auto &[key, record] : s.records) {
        const QJsonValue v = databasevalues::valueAt(record.value, index.steps);
        if (!v.isUndefined()) index.keysByValue[databasevalues::indexKey(v)].insert(key);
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
    auto visit = [&](const QString &key) {
        if (auto pending = overlay.constFind(key); pending != overlay.constEnd()) {
            if (!(*pending)->deleted && filter.matches((*pending)->value)) fn(key, (*pending)->value);
            return;
        }
        if (!s) return;
        const auto it = s->records.find(key);
        if (it != s->records.end() && filter.matches(it->second.value)) fn(key, it->second.value);
    };

    // Use the index that leaves the fewest records to read, when the filter pins an indexed field.
    const FieldIndex *best = nullptr;
    QList<QJsonValue> bestValues;
    qsizetype bestSize = 0;
    if (s) {
        for (auto it = s->indexes.constBegin(); it != s->indexes.constEnd(); ++it) {
            const auto values = filter.requiredValues(it.key());
            if (!values) continue;
            qsizetype size = 0;
            for (const QJsonValue &v : *values) size += it->keysByValue.value(databasevalues::indexKey(v)).size();
            if (!best || size < bestSize) {
                best = &it.value();
                bestValues = *values;
                bestSize = size;
            }
        }
    }
    if (best) {
        QSet<QString> keys;
        for (const QJsonValue &v : bestValues) keys.unite(best->keysByValue.value(databasevalues::indexKey(v)));
        for (auto it = overlay.constBegin(); it != overlay.constEnd(); ++it) keys.insert(it.key());
        for (const QString &key : keys) visit(key);
        return;
    }
    if (s) {
        for (const auto &[key, record] : s->records)
            if (!overlay.contains(key) && filter.matches(record.value)) fn(key, record.value);
    }
    for (auto it = overlay.constBegin(); it != overlay.constEnd(); ++it)
        if (!(*it)->deleted && filter.matches((*it)->value)) fn(it.key(), (*it)->value);
}

QList<DatabaseRecord> DatabaseCore::find(const QString &store, const DatabaseQuery &query,
                                         const PendingOverlay &overlay) const {
    std::vector<DatabaseRecord> found;
    forEachMatch(store, query.filter, overlay,
                 [&](const QString &key, const QJsonObject &value) { found.push_back({key, value}); });

    QList<QStringList> sortSteps;
    for (const DatabaseSort &s : query.sort) sortSteps.append(s.path.split(QLatin1Char('.')));
    auto less = [&](const DatabaseRecord &a, const DatabaseRecord &b) {
        for (qsizetype i = 0; i < query.sort.size(); ++i) {
            const int c = databasevalues::sortOrder(databasevalues::valueAt(a.value, sortSteps[i]),
                                                    databasevalues::valueAt(b.value, sortSteps[i]));
            if (c != 0) return query.sort[i].ascending ? c < 0 : c > 0;
        }
        return a.key < b.key;
    };
    const size_t offset = size_t(std::max(0, query.offset));
    size_t end = found.size();
    if (query.limit >= 0) end = std::min(end, offset + size_t(query.limit));
    if (offset >= end) return {};
    if (end < found.size())
        std::partial_sort(found.begin(), found.begin() + qsizetype(end), found.end(), less);
    else
        std::sort(found.begin(), found.end(), less);
    return QList<DatabaseRecord>(std::make_move_iterator(found.begin() + qsizetype(offset)),
                                 std::make_move_iterator(found.begin() + qsizetype(end)));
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
