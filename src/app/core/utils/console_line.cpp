#include "core/utils/console_line.h"

#include <cstdio>

namespace qev {

void consoleLine(const QString &line) {
    const QByteArray utf8 = line.toUtf8();
    std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace qev
