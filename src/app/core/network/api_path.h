#pragma once

#include <QString>

namespace qev {

// An id placed into a URL path as exactly one segment: every character other than an unreserved
// one is percent-encoded, so "/", "?" or "#" inside an id cannot change the path. An id that is
// "." or ".." cannot be one segment at all; the client refuses a path holding one.
QString encodePathSegment(const QString &id);

// The id of a back-office record checked and encoded as one path segment, for every data source
// that puts a received or typed id into a request path. An id that cannot name one record there
// fails with ValidationException "Invalid id" before any request is made: an empty id (the path
// would name the collection), an id with a "." or ".." part between its slashes (a server that
// decodes "%2F" would climb), and an id holding a control character.
QString recordIdSegment(const QString &id);

} // namespace qev
