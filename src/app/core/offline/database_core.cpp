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

using namespace databasefile;

namespace {

QHash<QString, std::weak_ptr<DatabaseCore>> &openCores() {
    static QHash<QString, std::weak_ptr<DatabaseCore>> cores;
    return cores;
}

} // namespace

QString DatabaseCore::normalizedPath(const QString &path) {
    // The folder's real path, so that one file reached through a linked folder is still one
    // database in this process.
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (folder.isEmpty()) return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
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
    ProcessLock lock(key + QStringLiteral(".lock"));
    if (lock.tryLock() != ProcessLock::Result::locked)
        throw DatabaseError(QStringLiteral("Cannot delete the offline database %1: ").arg(key) +
                            inUseMessage(QStringLiteral("it"), lock));
    QFile file(key);
    if (!file.remove())
        throw DatabaseError(QStringLiteral("Cannot delete the offline database %1: %2").arg(key, file.errorString()));
    syncDirectory(QFileInfo(key).absolutePath());
}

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
    // One walk down the tree finds the record or where a new one goes.
    const auto place = s.records.lower_bound(key);
    auto it = place != s.records.end() && place->first == key ? place : s.records.end();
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
        it = s.records.emplace_hint(place, key, StoredRecord{text});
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
    // Records filed one after another mostly hold the same value (an entity, a status, a flag):
    // a text, flag or null equal to the last one filed goes under its number without a lookup.
    quint32 number = 0;
    if (lastFiled && lastFiled <= buckets.size()) {
        const Bucket &last = buckets[lastFiled - 1];
        const auto type = value.type();
        if (!last.key.isEmpty() && last.value.type() == type &&
            (type == QJsonValue::String || type == QJsonValue::Bool || type == QJsonValue::Null) &&
            last.value == value)
            number = lastFiled;
    }
    if (!number) number = numberFor(value);
    lastFiled = number;
    buckets[number - 1].entries.insert(&entry);
    if (slot >= 0) entry.second.filedUnder[size_t(slot)] = number;
    else numberOfEntry.insert(&entry, number);
}

quint32 DatabaseCore::FieldIndex::numberFor(const QJsonValue &value) {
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
    return number;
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
    std::vector<QList<QByteArray>> steps;
    for (const FieldIndex &index : added) steps.push_back(index.utf8Steps);
    std::vector<std::optional<QJsonValue>> read(entries.size() * fields);
    parallelFor(qsizetype(entries.size()), [&](qsizetype i) {
        std::vector<std::optional<QJsonValue>> values = jsonValuesAt(entries[size_t(i)]->second.json, steps);
        std::move(values.begin(), values.end(), read.begin() + qsizetype(size_t(i) * fields));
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
    const std::function<QJsonValue(const QStringList &, const QString &)> indexedValue =
        [&](const QStringList &, const QString &path) {
            const FieldIndex *index = decidingIndexes.value(path);
            const quint32 number = index->numberOf(*current);
            return number ? index->buckets[number - 1].value : QJsonValue(QJsonValue::Undefined);
        };
    // Decided from the indexes, a record's outcome depends only on the values it is filed under:
    // each combination met is judged once (a store holds few distinct values of the fields that
    // counts and claims filter on).
    std::vector<const FieldIndex *> deciding;
    for (const FieldIndex *index : std::as_const(decidingIndexes)) deciding.push_back(index);
    std::vector<std::pair<std::vector<quint32>, bool>> judged;
    std::vector<quint32> numbers(deciding.size());
    const auto matchesFromIndexes = [&](const Entry &entry) {
        for (size_t i = 0; i < deciding.size(); ++i) numbers[i] = deciding[i]->numberOf(entry);
        for (const auto &[seen, outcome] : judged)
            if (seen == numbers) return outcome;
        current = &entry;
        const bool outcome = filter.matches(indexedValue);
        if (judged.size() < 64) judged.emplace_back(numbers, outcome);
        return outcome;
    };
    // Records whose values are needed are parsed a block at a time, the block on several threads.
    std::vector<const Entry *> block;
    const auto visitBlock = [&] {
        std::vector<QJsonObject> values = valuesOf(block);
        for (size_t i = 0; i < block.size(); ++i)
            if (filter.matches(values[i])) fn(block[i]->first, std::move(values[i]));
        block.clear();
    };
    auto visitCommitted = [&](const Entry &entry) {
        if (!overlay.isEmpty() && overlay.contains(entry.first)) return;
        if (fromIndexes) {
            if (matchesFromIndexes(entry)) fn(entry.first, QJsonObject());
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
                                         [&](const QString &key, QJsonObject value) {
                                             Found f{{key, std::move(value)}, {}};
                                             if (!sortSteps.isEmpty()) {
                                                 f.sortValues.reserve(sortSteps.size());
                                                 for (const QStringList &steps : sortSteps)
                                                     f.sortValues.append(
                                                         databasevalues::valueAt(f.record.value, steps));
                                             }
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

} // namespace qev
