#pragma once

#include <QString>
#include <QStringList>

namespace qev {

// Folds text for prefix search: lower case, Vietnamese letters to their base letters, every
// character other than an ASCII letter, digit, "_" or white space to a blank, white-space runs
// to one blank, trimmed. "Cà phê sữa đá" gives "ca phe sua da".
QString normalizeText(const QString &text);

// The words of a text: split at single blanks, empty pieces dropped.
QStringList tokenize(const QString &text);

} // namespace qev
