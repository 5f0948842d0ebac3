#pragma once

#include <QCoro/QCoroTask>
#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace qev {

class PreferencesFlush;

// The application's key-value preferences: one JSON object in a file of the app data folder.
// Reads are answered at once from the in-memory copy loaded when the store was opened. A write
// changes that copy at once (so a read right after an unawaited write sees it) and completes when
// the file on disk holds it; writes made in the same turn of the event loop share one atomic file
// replace. A file that cannot be read or is damaged is reported and never replaced by the store.
//
// Each application instance holds its own copy; the last write of a key wins on disk.
class PreferencesStore : public QObject {
    Q_OBJECT
public:
    static QString fileName() { return QStringLiteral("preferences.json"); }
    // The app data folder of the platform.
    static QString defaultFolder();

    // Opens the store kept in `folder` (created on the first write). Fails with CacheException
    // when the file exists but cannot be read or does not hold a JSON object; the file is left
    // untouched then.
    static std::shared_ptr<PreferencesStore> open(const QString &folder = defaultFolder());

    ~PreferencesStore() override;

    QString filePath() const { return m_path; }
    bool containsKey(const QString &key) const { return m_values.contains(key); }
    QStringList keys() const { return m_values.keys(); }

    // The stored value, or nothing when the key is absent.
    std::optional<QJsonValue> value(const QString &key) const;
    // Typed reads: nothing when the key is absent; CacheException when it holds another kind.
    std::optional<QString> getString(const QString &key) const;
    std::optional<bool> getBool(const QString &key) const;
    std::optional<qint64> getInt(const QString &key) const;
    std::optional<double> getDouble(const QString &key) const;
    std::optional<QStringList> getStringList(const QString &key) const;

    // Writes complete once on disk and fail with CacheException when the file cannot be written;
    // the in-memory copy keeps the new value either way and the next write tries again.
    QCoro::Task<void> setValue(const QString &key, const QJsonValue &value);
    QCoro::Task<void> setString(const QString &key, const QString &value);
    QCoro::Task<void> setBool(const QString &key, bool value);
    QCoro::Task<void> setInt(const QString &key, qint64 value);
    QCoro::Task<void> setDouble(const QString &key, double value);
    QCoro::Task<void> setStringList(const QString &key, const QStringList &value);
    QCoro::Task<void> remove(const QString &key);

private:
    struct Token {};

public:
    PreferencesStore(Token, QString path, QHash<QString, QJsonValue> values);

private:
    std::shared_ptr<PreferencesFlush> scheduleFlush();
    void flushNow();

    QString m_path;
    QHash<QString, QJsonValue> m_values;
    std::shared_ptr<PreferencesFlush> m_pending;
};

} // namespace qev
