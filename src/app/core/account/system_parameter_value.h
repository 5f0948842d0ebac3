#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qev {

// The value of one store parameter as the store switches read it: a text entry as it is (not
// trimmed), a row map's "param_value" in text form (the number 1 gives "1"); nothing for a missing
// map, a missing or null entry, a row without "param_value" (or with null) and any other kind of
// entry (a number, a bool, a list). The parameter counts as set when this gives non-empty text.
std::optional<QString> systemParameterValue(const std::optional<QJsonObject> &systemParameters, const QString &code);

} // namespace qev
