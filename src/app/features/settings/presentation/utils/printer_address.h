#pragma once

#include <QString>

namespace qev {

// Whether the trimmed text is a dotted IPv4 address: exactly four parts, each of one to three
// characters reading as a whole number from 0 to 255. Leading zeros pass; a port does not.
bool isValidIPv4(const QString &text);

} // namespace qev
