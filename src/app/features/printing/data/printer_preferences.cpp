#include "features/printing/data/printer_preferences.h"

#include "core/storage/account_preferences.h"
#include "core/storage/preferences_store.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace qev {

PrinterPreferences::PrinterPreferences(std::shared_ptr<PreferencesStore> store) : m_store(std::move(store)) {}

QString PrinterPreferences::key(const QString &prefix, const std::optional<QString> &accountKey) {
    return accountprefs::key(prefix, accountKey);
}

// The store's typed getters throw on a value of another kind; a printer setting that cannot be
// read counts as missing instead, so each read looks at the raw value itself.
std::optional<bool> PrinterPreferences::readBool(const QString &key) const {
    const auto value = m_store->value(key);
    if (!value || !value->isBool()) return std::nullopt;
    return value->toBool();
}

std::optional<qint64> PrinterPreferences::readInt(const QString &key) const {
    const auto value = m_store->value(key);
    if (!value || !value->isDouble()) return std::nullopt;
    const double number = value->toDouble();
    if (!std::isfinite(number)) return std::nullopt;
    // Far beyond any count kept here; clamped so the conversion stays defined.
    return static_cast<qint64>(std::clamp(number, -1e15, 1e15));
}

std::optional<QJsonValue> PrinterPreferences::readJson(const QString &key) const {
    const auto value = m_store->value(key);
    if (!value || !value->isString() || value->toString().isEmpty()) return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(value->toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) return std::nullopt;
    if (document.isArray()) return QJsonValue(document.array());
    if (document.isObject()) return QJsonValue(document.object());
    return std::nullopt;
}

std::optional<QJsonArray> PrinterPreferences::readJsonArray(const QString &key) const {
    const auto value = readJson(key);
    if (!value || !value->isArray()) return std::nullopt;
    return value->toArray();
}

std::optional<QJsonObject> PrinterPreferences::readJsonObject(const QString &key) const {
    const auto value = readJson(key);
    if (!value || !value->isObject()) return std::nullopt;
    return value->toObject();
}

QJsonValue PrinterPreferences::jsonText(const QJsonArray &value) {
    return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
}

QJsonValue PrinterPreferences::jsonText(const QJsonObject &value) {
    return QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact));
}

// Each awaited call gets named values only: GCC 12 destroys temporaries of a co_await
// expression twice.
QCoro::Task<void> PrinterPreferences::write(QList<std::pair<QString, QJsonValue>> entries) {
    for (const auto &[key, value] : entries) {
        QCoro::Task<void> writing = m_store->setValue(key, value);
        co_await std::move(writing);
    }
}

QCoro::Task<void> PrinterPreferences::remove(QString key) {
    QCoro::Task<void> removing = m_store->remove(key);
    co_await std::move(removing);
}

} // namespace qev
