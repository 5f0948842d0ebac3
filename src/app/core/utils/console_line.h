#pragma once

#include <QString>

#include <functional>

namespace qev {

// Where diagnostic lines go: standard output unless a caller (a test) wants to see them.
using ConsoleLineSink = std::function<void(const QString &)>;

// Writes one line to standard output, as it is, and flushes at once: the console lines the
// application prints (API log set-up, start-up notes, sign-in failures) are meant for whoever
// runs it, not for Qt's message log on standard error.
void consoleLine(const QString &line);

} // namespace qev
