#include "core/network/api_path.h"

#include <QUrl>

QString encodePathSegment(const QString &id) {
    // "." and ".." are unreserved yet mean something as a whole segment.
    if (id == QLatin1String(".")) return QStringLiteral("%2E");
    if (id == QLatin1String("..")) return QStringLiteral("%2E%2E");
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
