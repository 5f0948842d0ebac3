#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>

namespace qev {

// Readers for values that arrive from the back office or from files. The back office sends
// numbers as text now and then and booleans as "1"/"0"; each reader accepts what its kind allows
// and fails with JsonReadError on a value of another kind, so a bad row never becomes a silent
// default.
class JsonReadError : public std::runtime_error {
public:
    JsonReadError(const QString &key, const QString &problem);
    QString key() const { return m_key; }
    QString message() const { return m_message; }

private:
    QString m_key;
    QString m_message;
};

namespace json {

// Name of a JSON value's kind for messages ("string", "number", ...).
QString kindName(const QJsonValue &value);

// Text or nothing: absent and null give nothing; a value of another kind fails.
std::optional<QString> textOrNull(const QJsonObject &object, const QString &key);
// Text that must be present.
QString requiredText(const QJsonObject &object, const QString &key);
// Text, with absent or null giving `fallback`; another kind fails.
QString textOr(const QJsonObject &object, const QString &key, const QString &fallback = QString());

// What a conversion to an integer does with a number that has a fraction.
enum class Fraction { reject, truncate };

// The one conversion of a JSON number, or of text that reads as a number (surrounding blanks
// allowed, as numberOrNull reads it), to a 64-bit integer. Gives nothing for NaN, infinities,
// values outside the 64-bit range, other text and other kinds, and for a number with a fraction
// unless `fraction` is truncate (then it is cut toward zero). Integers written as such are taken
// exactly, also those beyond 2^53 that a double cannot hold. A JSON number of -2^63 gives
// nothing: the JSON reader rounds every number just below the range to it. As text it is exact.
std::optional<qint64> checkedInteger(const QJsonValue &value, Fraction fraction = Fraction::reject);
std::optional<qint64> checkedInteger(double value, Fraction fraction = Fraction::reject);

// Integer from a JSON number, truncated toward zero; absent or null gives nothing; another kind
// or a number beyond the 64-bit range fails.
std::optional<qint64> intOrNull(const QJsonObject &object, const QString &key);
qint64 requiredInt(const QJsonObject &object, const QString &key);

// Number from a JSON number or from text that reads as a number (surrounding blanks allowed);
// absent, null and empty text give nothing; other text or another kind fails.
std::optional<double> numberOrNull(const QJsonObject &object, const QString &key);
// Lenient number: anything that is not a number or numeric text gives `fallback`. For rows whose
// readers are specified to never fail on a number.
double lenientNumber(const QJsonValue &value, double fallback = 0);
// Lenient integer: a number (truncated) or numeric text within the 64-bit range, else `fallback`.
qint64 lenientInt(const QJsonValue &value, qint64 fallback = 0);
// Lenient text: text as is, numbers written without a trailing ".0", else `fallback`.
QString lenientText(const QJsonValue &value, const QString &fallback = QString());

// Bool from true/false, 1/0 and "1"/"0" (also "true"/"false" in any case); absent or null give
// nothing; anything else fails.
std::optional<bool> boolOrNull(const QJsonObject &object, const QString &key);
bool boolOr(const QJsonObject &object, const QString &key, bool fallback);

// Reads a value's own kind: object or nothing (another kind fails).
std::optional<QJsonObject> objectOrNull(const QJsonObject &object, const QString &key);
std::optional<QJsonArray> arrayOrNull(const QJsonObject &object, const QString &key);

// The back office's reply envelope: `success`, `message`, `data` (a list, or an object holding
// the list under its own `data`), `count`, and for reports `subTotals` or `sub_totals`.
struct ResponseEnvelope {
    bool success = false;
    std::optional<QString> message;
    QJsonValue data;  // `data` as sent
    QJsonArray items; // the row list, from either nesting
    std::optional<qint64> count;
    QJsonValue subTotals; // `subTotals` or `sub_totals`, whichever is present

    // Reads an envelope from a decoded body. A body that is not an object fails.
    static ResponseEnvelope fromJson(const QJsonValue &body);
};

} // namespace json

} // namespace qev
