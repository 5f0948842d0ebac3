#pragma once

#include <QString>

#include <functional>

// Where the theme system's diagnostic lines go: standard output unless a caller (a test) wants
// to see them.
using ConsoleLineSink = std::function<void(const QString &)>;

// Writes one line to standard output at once.
void printConsoleLine(const QString &line);
