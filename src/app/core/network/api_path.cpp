#include "core/network/api_path.h"

#include <QUrl>

namespace qev {

QString encodePathSegment(const QString &id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace qev
