/*
 * Reads and writes printer settings in the preferences store, as booleans, integers and JSON kept
 * as text. Reads give none for a value that is missing or of the wrong kind, which leaves the
 * default to the caller. readJson does the parsing, and the array and object readers narrow its
 * result. Writes hand the value to the store and finish when the store does.
 */
#include "features/settings/data/printer_preferences.h"

#include "core/storage/preferences_store.h"
#include "core/utils/safe_key.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>

namespace qev {

PrinterPreferences::PrinterPreferences(std::shared_ptr<PreferencesStore> store) : m_store(std::move(store)) {}

// No account key and an empty one give the same key, so settings saved without an account share
// one entry per prefix.
QString PrinterPreferences::key(const QString &prefix, const std::optional<QString> &accountKey) {
    return prefix + safeKeyPart(accountKey.value_or(QString()));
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
    // Infinity gives none here and is not clamped. NaN must be caught before the clamp, which
    // would let it through to an undefined conversion.
    if (!std::isfinite(number)) return std::nullopt;
    // Far beyond any count kept here; clamped so the conversion stays defined.
    return static_cast<qint64>(std::clamp(number, -1e15, 1e15));
}

std::optional<QJsonValue> PrinterPreferences::readJson(const QString &key) const {
    const auto value = m_store->value(key);
    // JSON is kept as text, so a value of another kind, or an empty text, counts as missing before
    // any parsing.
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
    // A stored object asked for as an array gives none, and likewise the other way round below.
    if (!value || !value->isArray()) return std::nullopt;
    return value->toArray();
}

std::optional<QJsonObject> PrinterPreferences::readJsonObject(const QString &key) const {
    const auto value = readJson(key);
    if (!value || !value->isObject()) return std::nullopt;
    return value->toObject();
}

// The key is taken by reference into a coroutine, so it must live until the task is done. Awaiting
// the call in the same expression that builds the key, as the label settings do, meets this.
QCoro::Task<void> PrinterPreferences::writeBool(const QString &key, bool value) {
    co_await m_store->setBool(key, value);
}

QCoro::Task<void> PrinterPreferences::writeInt(const QString &key, qint64 value) {
    co_await m_store->setInt(key, value);
}

QCoro::Task<void> PrinterPreferences::writeJson(const QString &key, const QJsonArray &value) {
    // Stored as a string because readJson accepts nothing else.
    co_await m_store->setString(key, QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)));
}

QCoro::Task<void> PrinterPreferences::writeJson(const QString &key, const QJsonObject &value) {
    co_await m_store->setString(key, QString::fromUtf8(QJsonDocument(value).toJson(QJsonDocument::Compact)));
}

QCoro::Task<void> PrinterPreferences::remove(const QString &key) {
    co_await m_store->remove(key);
}

} // namespace qev
