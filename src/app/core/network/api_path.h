#pragma once

#include <QString>

// An id placed into a URL path as exactly one segment: every character other than an unreserved
// one is percent-encoded, so "/", "?", "#" and ".." inside an id cannot change the path.
QString encodePathSegment(const QString &id);
