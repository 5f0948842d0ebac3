/*
 * Prints diagnostic lines as UTF-8 and shortens long reply bodies for them.
 */
#include "core/utils/console_line.h"

#include <cstdio>

namespace qev {

void consoleLine(const QString &line) {
    const QByteArray utf8 = line.toUtf8();
    // Writing by length keeps embedded null characters, where a C string call would stop.
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QString replyExcerpt(const QString &body) {
    // The limit counts UTF-16 units: 200 are shown whole, 201 are cut.
    constexpr qsizetype shown = 200;
    if (body.size() <= shown) return body;
    return body.left(shown) + QStringLiteral("… (%1 characters)").arg(body.size());
}

} // namespace qev
