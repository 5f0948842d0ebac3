/*
 * Looks up back-office and push settings in an optional env file and falls back to built-in
 * defaults.
 */
#include "core/constants/api_constants.h"

namespace qev {

QString ApiConstants::baseUrlKey(const QString &environment) {
    QString name = environment;
    // Both "pro" and "PRO" lead to "API_URL_PRODUCTION"; "staging" gives "API_URL_STAGING".
    if (name.compare(QLatin1String("pro"), Qt::CaseInsensitive) == 0) name = QStringLiteral("production");
    return QStringLiteral("API_URL_") + name.toUpper();
}

QString ApiConstants::getBaseUrl(const QString &environment) const {
    if (!m_env) return defaultBaseUrl();
    // The default stands in for an absent key only; a key present with a blank value gives empty
    // text.
    return m_env->value(baseUrlKey(environment)).value_or(defaultBaseUrl());
}

QString ApiConstants::pusherKey() const {
    if (!m_env) return QString();
    return m_env->value(QStringLiteral("PUSHER_KEY")).value_or(QString());
}

QString ApiConstants::pusherCluster() const {
    if (!m_env) return defaultPusherCluster();
    return m_env->value(QStringLiteral("PUSHER_CLUSTER")).value_or(defaultPusherCluster());
}

} // namespace qev
