/*
 * Builds the per-account keys of the preferences store and reads typed values back, giving none
 * for an entry that is missing or of another kind.
 */
#include "core/storage/account_preferences.h"

#include "core/storage/preferences_store.h"
#include "core/utils/safe_key.h"

#include <cmath>

namespace qev {

namespace accountprefs {

// An absent key is turned into empty text first, so both share one part.
QString accountPart(const std::optional<QString> &accountKey) { return safeKeyPart(accountKey.value_or(QString())); }

QString key(const QString &prefix, const std::optional<QString> &accountKey) {
    return prefix + accountPart(accountKey);
}

std::optional<bool> readBool(const PreferencesStore &store, const QString &key) {
    const auto value = store.value(key);
    if (!value || !value->isBool()) return std::nullopt;
    return value->toBool();
}

std::optional<double> readDouble(const PreferencesStore &store, const QString &key) {
    const auto value = store.value(key);
    // Infinity and NaN count as absent too, so callers only get finite numbers.
    if (!value || !value->isDouble() || !std::isfinite(value->toDouble())) return std::nullopt;
    return value->toDouble();
}

std::optional<QString> readString(const PreferencesStore &store, const QString &key) {
    const auto value = store.value(key);
    if (!value || !value->isString()) return std::nullopt;
    return value->toString();
}

} // namespace accountprefs

} // namespace qev
