#pragma once

#include <QString>

namespace qev {

// Account keys come from the back office (any text). Before one forms part of a preference key,
// a secure-store entry name or a file name, every character other than an ASCII letter, digit,
// "_" or "-" becomes "_"; a missing or empty key becomes "default".
QString safeKeyPart(const QString &raw);

// safeKeyPart plus a short hash of the raw key, for names where two different keys must never
// meet (files): "a/b" and "a_b" sanitise alike but hash apart. Of a longer key only the first
// `maxReadableKeyLength` characters are kept before the hash, so that a name made of it (with a
// prefix and suffix of a few dozen characters) stays within every file system's limit.
constexpr qsizetype maxReadableKeyLength = 120;
QString uniqueSafeKeyPart(const QString &raw);

} // namespace qev
