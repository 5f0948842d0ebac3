#include "core/network/api_path.h"

#include "core/exceptions/app_exception.h"

#include <QUrl>

#include <algorithm>

namespace qev {

QString encodePathSegment(const QString &id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); }

QString recordIdSegment(const QString &id) {
    const bool control = std::any_of(id.begin(), id.end(),
                                     [](QChar c) { return c.category() == QChar::Other_Control; });
    // Servers that decode "%2F" before routing would see the parts of the id as segments.
    const QStringList parts = id.split(QLatin1Char('/'));
    const bool climbs = parts.contains(QLatin1String(".")) || parts.contains(QLatin1String(".."));
    if (id.isEmpty() || climbs || control)
        throwDescribed(ValidationException(QStringLiteral("Invalid id")), FailureKind::invalidInput);
    return encodePathSegment(id);
}

} // namespace qev
