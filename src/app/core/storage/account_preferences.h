#pragma once

#include <QString>

#include <optional>

namespace qev {

class PreferencesStore;

// Per-account entries of the preferences store: each key is a fixed prefix (ending in "_")
// followed by the account part of the account key. Every per-account setting of the app (the
// settings pages' switches, the printer settings) forms its keys here, so one account's values are
// found under the same part whichever screen wrote them.
namespace accountprefs {

// "default" for an absent or empty key; otherwise the key with every UTF-16 code unit other than
// an ASCII letter, digit, "_" or "-" replaced by "_" (not trimmed, not lower-cased). Two keys that
// differ only in such characters share their settings.
QString accountPart(const std::optional<QString> &accountKey);

// prefix + accountPart(accountKey).
QString key(const QString &prefix, const std::optional<QString> &accountKey);

// Typed reads that take a stored value of another kind (text under a bool key, say) as absent, so
// the caller's default applies and the next save replaces it; a damaged entry must not lock a
// settings page for good.
std::optional<bool> readBool(const PreferencesStore &store, const QString &key);
std::optional<double> readDouble(const PreferencesStore &store, const QString &key);
std::optional<QString> readString(const PreferencesStore &store, const QString &key);

} // namespace accountprefs

} // namespace qev
