/*
 * Keeps the preferences in a hash, loaded once from a JSON file and written back whole. A change
 * edits the hash and then asks scheduleFlush for the pending PreferencesFlush; changes made before
 * the timer fires get the same one, and flushNow writes the hash and signals all its waiters
 * together. The getters look only at the hash. The timer needs a running event loop; the
 * destructor writes what is still pending.
 */
#include "core/storage/preferences_store.h"

#include "core/exceptions/app_exception.h"
#include "core/utils/json_readers.h"
#include "core/utils/private_files.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTimer>

namespace qev {

// One disk write shared by every write made before it starts. Waiters hold it, so it outlives
// the store when the store goes away first.
class PreferencesFlush : public QObject {
    Q_OBJECT
public:
    bool finished = false;
    // Empty means that the write succeeded; waitForFlush turns any other text into a
    // CacheException.
    QString error;
Q_SIGNALS:
    void done();
};

namespace {

// The pointer is taken by value so that the suspended coroutine owns a share; a reference would
// dangle once the setter that made the task returns.
QCoro::Task<void> waitForFlush(std::shared_ptr<PreferencesFlush> flush) {
    // The signal comes once, so waiting for it after the flush has finished would never end.
    if (!flush->finished) co_await qCoro(flush.get(), &PreferencesFlush::done);
    if (!flush->error.isEmpty()) throw CacheException(flush->error);
}

[[noreturn]] void failOpen(const QString &path, const QString &reason) {
    throw CacheException(QStringLiteral("Failed to open preferences %1: %2. The file was left unchanged.")
                             .arg(QDir::toNativeSeparators(path), reason));
}

[[noreturn]] void wrongKind(const QString &key, const QJsonValue &value, const char *wanted) {
    throw CacheException(
        QStringLiteral("Preference \"%1\" holds %2, not %3").arg(key, json::kindName(value), QLatin1String(wanted)));
}

} // namespace

QString PreferencesStore::defaultFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

std::shared_ptr<PreferencesStore> PreferencesStore::open(const QString &folder) {
    const QString path = QDir(folder).filePath(fileName());
    QHash<QString, QJsonValue> values;
    const QFileInfo info(path);
    // A folder and a file left readable to others by an earlier version are tightened now.
    if (QFileInfo(folder).isDir()) makePrivateFolder(folder);
    // exists() follows links and is false for a dangling one. isSymLink brings that case in here,
    // where isFile fails and the open is refused instead of starting with an empty store.
    if (info.exists() || info.isSymLink()) {
        if (!info.isFile()) failOpen(path, QStringLiteral("it is not a file"));
        makeFilePrivate(path);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) failOpen(path, file.errorString());
        const QByteArray bytes = file.readAll();
        // readAll returns what it could read even when it fails midway, so only this check tells a
        // partial read from a complete one.
        if (file.error() != QFileDevice::NoError) failOpen(path, file.errorString());
        // An empty file holds nothing to lose; anything else must be a JSON object.
        if (!bytes.trimmed().isEmpty()) {
            QJsonParseError parseError;
            const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
            // Going on with an empty hash would let the next flush replace the whole file, so
            // damage ends the open.
            if (parseError.error != QJsonParseError::NoError) {
                failOpen(path, QStringLiteral("the file is damaged (%1 at offset %2)")
                                   .arg(parseError.errorString())
                                   .arg(parseError.offset));
            }
            if (!doc.isObject()) failOpen(path, QStringLiteral("the file does not hold a JSON object"));
            const QJsonObject object = doc.object();
            for (auto it = object.begin(); it != object.end(); ++it) values.insert(it.key(), it.value());
        }
    }
    return std::make_shared<PreferencesStore>(Token{}, path, std::move(values));
}

// Public because make_shared has to call it; the private Token type points other code to open().
PreferencesStore::PreferencesStore(Token, QString path, QHash<QString, QJsonValue> values)
    : m_path(std::move(path)), m_values(std::move(values)) {}

PreferencesStore::~PreferencesStore() {
    // Writes still waiting for their turn are not lost when the store goes first.
    if (m_pending) flushNow();
}

// A stored null is a value, not an absence: it comes back as a null QJsonValue, which the typed
// getters then refuse as the wrong kind.
std::optional<QJsonValue> PreferencesStore::value(const QString &key) const {
    const auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) return std::nullopt;
    return *it;
}

std::optional<QString> PreferencesStore::getString(const QString &key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    if (!v->isString()) wrongKind(key, *v, "text");
    return v->toString();
}

std::optional<bool> PreferencesStore::getBool(const QString &key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    if (!v->isBool()) wrongKind(key, *v, "a flag");
    return v->toBool();
}

std::optional<qint64> PreferencesStore::getInt(const QString &key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    // Only JSON numbers are tried, so the text "5" is refused here. A number for which
    // checkedInteger gives nothing fails in the same way.
    const auto i = v->isDouble() ? json::checkedInteger(*v) : std::nullopt;
    if (!i) wrongKind(key, *v, "a whole number");
    return i;
}

std::optional<double> PreferencesStore::getDouble(const QString &key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    // JSON has a single number kind, so a 3 stored through setInt passes this check and reads as
    // 3.0.
    if (!v->isDouble()) wrongKind(key, *v, "a number");
    return v->toDouble();
}

std::optional<QStringList> PreferencesStore::getStringList(const QString &key) const {
    const auto v = value(key);
    if (!v) return std::nullopt;
    if (!v->isArray()) wrongKind(key, *v, "a list of texts");
    QStringList out;
    // One item that is not text fails the whole read, never giving a shortened list. An empty
    // array gives an empty list, unlike an absent key.
    for (const QJsonValue &item : v->toArray()) {
        if (!item.isString()) wrongKind(key, *v, "a list of texts");
        out.append(item.toString());
    }
    return out;
}

QCoro::Task<void> PreferencesStore::setValue(const QString &key, const QJsonValue &value) {
    // Inserting an undefined value into a QJsonObject removes the key. Stored as null instead, the
    // key is in the file as well as in memory.
    m_values.insert(key, value.isUndefined() ? QJsonValue() : value);
    return waitForFlush(scheduleFlush());
}

QCoro::Task<void> PreferencesStore::setString(const QString &key, const QString &value) { return setValue(key, value); }

QCoro::Task<void> PreferencesStore::setBool(const QString &key, bool value) { return setValue(key, value); }

QCoro::Task<void> PreferencesStore::setInt(const QString &key, qint64 value) { return setValue(key, value); }

QCoro::Task<void> PreferencesStore::setDouble(const QString &key, double value) { return setValue(key, value); }

QCoro::Task<void> PreferencesStore::setStringList(const QString &key, const QStringList &value) {
    return setValue(key, QJsonArray::fromStringList(value));
}

// Removing an absent key still schedules a write and waits for it.
QCoro::Task<void> PreferencesStore::remove(const QString &key) {
    m_values.remove(key);
    return waitForFlush(scheduleFlush());
}

std::shared_ptr<PreferencesFlush> PreferencesStore::scheduleFlush() {
    if (!m_pending) {
        m_pending = std::make_shared<PreferencesFlush>();
        // Three changes in one turn start one timer and cause one write: the first creates the
        // flush and the other two share it. The store is the timer's context, so the call is
        // dropped if the store is destroyed first.
        QTimer::singleShot(0, this, &PreferencesStore::flushNow);
    }
    return m_pending;
}

void PreferencesStore::flushNow() {
    // Cleared before the write, so a change made in response to done starts a new flush instead of
    // joining one that has already taken its copy of the values.
    const std::shared_ptr<PreferencesFlush> flush = std::exchange(m_pending, {});
    if (!flush) return;

    QJsonObject object;
    // QJsonObject sorts its keys, so the file's order does not depend on the hash's.
    for (auto it = m_values.constBegin(); it != m_values.constEnd(); ++it) object.insert(it.key(), it.value());
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Indented);

    const QString native = QDir::toNativeSeparators(m_path);
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!makePrivateFolder(folder)) {
        flush->error = QStringLiteral("Failed to write preferences %1: cannot create the folder").arg(native);
    } else if (QString reason; !writePrivateFile(m_path, bytes, &reason)) {
        flush->error = QStringLiteral("Failed to write preferences %1: %2").arg(native, reason);
    }
    // Set before the signal, so that a task which starts waiting from here on returns at once. The
    // local pointer keeps the flush alive while the signal is sent.
    flush->finished = true;
    Q_EMIT flush->done();
}

} // namespace qev

#include "preferences_store.moc"
