#pragma once

#include <QByteArrayView>

namespace qev {

// Whether `text` is one JSON object and nothing else (white space around it aside): strict JSON,
// strings of valid UTF-8 without control characters, at most 256 levels deep. Checks without
// building anything, many times faster than a parse, so that a database can find damaged lines
// when it opens and parse each record only when it is used.
bool isJsonObject(QByteArrayView text);

} // namespace qev
