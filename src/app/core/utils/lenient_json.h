#pragma once

#include "core/utils/json_readers.h"
#include "core/utils/money.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace qev::json {

// The lenient readers of back-office rows, which never fail on a value, beside lenientNumber,
// lenientInt and lenientText of json_readers.h (which read numbers with the same grammar).

// The one decimal grammar of numbers sent as text: blanks around it ignored, an optional sign,
// digits with an optional fraction (or a fraction alone), an optional exponent. No group
// separators and no decimal comma: "12.000" is twelve, "1,5" and "1.234.567" are no number.
std::optional<double> readDecimal(const QString &text);

// Lenient amount: lenientNumber rounded to whole dong, half up; the one place an amount of a row
// is rounded.
Money lenientMoney(const QJsonValue &value);

// Lenient integer or nothing: a number truncated toward zero, text that reads as an integer, else
// as a decimal number truncated; nothing for anything else (null, true, "abc").
std::optional<qint64> lenientIntOrNull(const QJsonValue &value);

// The text form of any JSON value, for ids and messages that may come as any kind: null and
// absent give "", text itself, 42 "42", 12.5 "12.5", booleans "true"/"false", lists and objects
// their compact JSON. Ids compare by it, so 5 and "5" are the same id.
QString textForm(const QJsonValue &value);

} // namespace qev::json
