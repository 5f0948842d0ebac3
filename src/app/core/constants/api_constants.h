#pragma once

#include "core/constants/env_file.h"

#include <optional>

namespace qev {

// Back-office base URLs per environment and the push service's settings, from the ".env" file
// loaded at start-up. Without a loaded file every lookup gives its default.
class ApiConstants {
public:
    static QString defaultBaseUrl() { return QStringLiteral("https://api.havero.vn"); }
    static QString defaultPusherCluster() { return QStringLiteral("ap1"); }

    ApiConstants() = default;
    explicit ApiConstants(std::optional<EnvFile> env) : m_env(std::move(env)) {}

    // "API_URL_" + upper-cased environment name; "pro" in any letter case means "production".
    QString getBaseUrl(const QString &environment) const;
    QString pusherKey() const;
    QString pusherCluster() const;

    static QString baseUrlKey(const QString &environment);
    bool isLoaded() const { return m_env.has_value(); }

private:
    std::optional<EnvFile> m_env;
};

} // namespace qev
