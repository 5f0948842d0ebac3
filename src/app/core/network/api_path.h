#pragma once

#include <QString>

namespace qev {

// An id placed into a URL path as exactly one segment: every character other than an unreserved
// one is percent-encoded, so "/", "?" or "#" inside an id cannot change the path. An id that is
// "." or ".." cannot be one segment at all; the client refuses a path holding one.
QString encodePathSegment(const QString &id);

} // namespace qev
