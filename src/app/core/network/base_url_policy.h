#pragma once

#include <QString>

class QUrl;

namespace qev {

// The back office is reached over https only. Plain http is accepted for loopback hosts alone
// (tests and the demo back office run on this computer).
bool isAllowedBackOfficeUrl(const QUrl &url);
bool isLoopbackHost(const QString &host);
QString insecureUrlMessage(const QUrl &url);

} // namespace qev
