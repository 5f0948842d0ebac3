#pragma once

#include <QByteArrayView>
#include <QJsonValue>
#include <QList>

#include <optional>
#include <vector>

namespace qev {

// Whether `text` is one JSON object and nothing else (white space around it aside): strict JSON,
// strings of valid UTF-8 without control characters, at most 256 levels deep. Checks without
// building anything, many times faster than a parse, so that a database can find damaged lines
// when it opens and parse each record only when it is used.
bool isJsonObject(QByteArrayView text);

// The value at `steps` (member names in UTF-8, from the top object down) of a JSON object's text,
// read without building the object: undefined when a member on the way is missing or not an
// object, as for a parsed value. Text values, booleans and null are read directly; numbers,
// objects and lists, by the parser. Gives nullopt where only a parse of the whole text can tell
// (a member name with escapes or given twice on the way, damaged text).
std::optional<QJsonValue> jsonValueAt(QByteArrayView object, const QList<QByteArray> &steps);
// The same for several paths at once, reading the top object's members once: what jsonValueAt
// gives for each path.
std::vector<std::optional<QJsonValue>> jsonValuesAt(QByteArrayView object,
                                                    const std::vector<QList<QByteArray>> &paths);

} // namespace qev
