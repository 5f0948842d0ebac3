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

// A reply body (or a failure text that carries one) as a diagnostic line may show it: whole when
// it is short, else its first 200 characters and its length. A page of customers is personal
// data and would bury every other line.
QString replyExcerpt(const QString &body);

} // namespace qev
