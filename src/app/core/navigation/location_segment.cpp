/*
 * Turns an id into one path segment; ".." becomes "%2E%2E", which the route matcher decodes back
 * to "..".
 */
#include "core/navigation/location_segment.h"

#include "core/network/api_path.h"

namespace qev {

QString locationSegment(const QString &id) {
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        return QString(id).replace(QLatin1Char('.'), QStringLiteral("%2E"));
    return encodePathSegment(id);
}

} // namespace qev
