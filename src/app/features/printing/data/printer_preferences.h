#pragma once

#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace qev {

class PreferencesStore;

// Per-account printer values in the preferences store, shared by the receipt and label
// storages. Each key is a fixed prefix followed by the account part of the account key. A stored
// value of the wrong kind, or text that is not the JSON expected, reads as the caller's default
// and is left as it is until the next save replaces it.
class PrinterPreferences {
public:
    explicit PrinterPreferences(std::shared_ptr<PreferencesStore> store);

    // prefix + the account part ("default" without an account key).
    static QString key(const QString &prefix, const std::optional<QString> &accountKey);

    std::optional<bool> readBool(const QString &key) const;
    std::optional<qint64> readInt(const QString &key) const;
    // The stored text decoded as a JSON array / object; none when missing, empty, broken or of
    // the other kind.
    std::optional<QJsonArray> readJsonArray(const QString &key) const;
    std::optional<QJsonObject> readJsonObject(const QString &key) const;

    // The JSON text stored for a list or a map.
    static QJsonValue jsonText(const QJsonArray &value);
    static QJsonValue jsonText(const QJsonObject &value);

    // Writes the values in order; completes once they are on disk.
    QCoro::Task<void> write(QList<std::pair<QString, QJsonValue>> entries);
    QCoro::Task<void> remove(QString key);

private:
    std::optional<QJsonValue> readJson(const QString &key) const;

    std::shared_ptr<PreferencesStore> m_store;
};

} // namespace qev
