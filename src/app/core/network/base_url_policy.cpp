/*
 * Decides whether an address may serve as the back office, and words the refusal.
 */
#include "core/network/base_url_policy.h"

#include <QHostAddress>
#include <QUrl>

namespace qev {

bool isLoopbackHost(const QString &host) {
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
    // QHostAddress only parses IP literals and looks nothing up, so any other name stays null and
    // is refused.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isAllowedBackOfficeUrl(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

QString insecureUrlMessage(const QUrl &url) {
    if (!url.isValid() || url.host().isEmpty()) {
        return QStringLiteral("Invalid back-office address: ") + url.toString(QUrl::RemoveQuery);
    }
    return QStringLiteral("The back office must be reached over https: ") +
           url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
}

} // namespace qev
