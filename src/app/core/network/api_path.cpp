#include "core/network/api_path.h"

#include <QUrl>

QString encodePathSegment(const QString &id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}
