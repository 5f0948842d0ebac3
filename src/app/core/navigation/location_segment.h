#pragma once

#include <QString>

namespace qev {

// An id as one segment of an app location, whatever it holds: percent-encoded as a URI component,
// and "." or ".." with their dots encoded too, since the router would read them as steps of the
// path (it decodes a path parameter back to the id).
QString locationSegment(const QString &id);

} // namespace qev
