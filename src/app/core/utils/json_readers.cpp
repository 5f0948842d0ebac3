/*
 * Turns loosely typed JSON values into C++ ones, with two attitudes to bad input. The readers that
 * take an object and a key treat an absent key and null alike, and throw a JsonReadError naming
 * the key when the value is of a kind they do not take. The lenient ones take a bare value and
 * answer with a fallback or nothing instead. Text and numbers meet in readDecimal() and
 * checkedInteger(), which hold the rules for grammar and range. ResponseEnvelope::fromJson() uses
 * the lenient side to unpack a reply whose list, count and subtotals can sit at different levels.
 */
#include "core/utils/json_readers.h"

#include "core/utils/lenient_json.h"

#include "core/utils/json_writer.h"

#include <QLocale>
#include <QVariant>

#include <cmath>
#include <limits>

namespace qev {

// The message is kept twice: as a std::string in the base class for what(), and as a QString.
JsonReadError::JsonReadError(const QString &key, const QString &problem)
    : std::runtime_error(QStringLiteral("%1: %2").arg(key, problem).toStdString()), m_key(key),
      m_message(QStringLiteral("%1: %2").arg(key, problem)) {}

namespace json {

QString kindName(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Bool: return QStringLiteral("bool");
    case QJsonValue::Double: return QStringLiteral("number");
    case QJsonValue::String: return QStringLiteral("string");
    case QJsonValue::Array: return QStringLiteral("array");
    case QJsonValue::Object: return QStringLiteral("object");
    // QJsonObject::value() gives Undefined for a key that is not there.
    case QJsonValue::Undefined: return QStringLiteral("absent");
    }
    return QStringLiteral("unknown");
}

// Only builds the error; the caller throws it.
static JsonReadError wrongKind(const QString &key, const QString &expected, const QJsonValue &v) {
    return JsonReadError(key, QStringLiteral("expected %1, got %2").arg(expected, kindName(v)));
}

static bool isMissing(const QJsonValue &v) { return v.isUndefined() || v.isNull(); }

// An empty string counts as present and is returned as such. Numbers are not converted to text
// here; lenientText() does that.
std::optional<QString> textOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (isMissing(v)) return std::nullopt;
    if (!v.isString()) throw wrongKind(key, QStringLiteral("string"), v);
    return v.toString();
}

QString requiredText(const QJsonObject &object, const QString &key) {
    auto t = textOrNull(object, key);
    if (!t) throw JsonReadError(key, QStringLiteral("required value is missing"));
    return *t;
}

// The fallback stands in for a missing value only; a value of another kind still throws.
QString textOr(const QJsonObject &object, const QString &key, const QString &fallback) {
    return textOrNull(object, key).value_or(fallback);
}

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whether `t` (trimmed) is [+-]? (digits [. digits?] | . digits) ([eE] [+-]? digits)?.
bool matchesDecimalGrammar(const QString &t) {
    qsizetype i = 0;
    const qsizetype n = t.size();
    // Moves the shared index past a run of digits and returns how many there were, possibly none.
    auto digits = [&] {
        const qsizetype start = i;
        while (i < n && isDigit(t[i])) ++i;
        return i - start;
    };
    if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
    // Digits on both sides of the point are counted together, so "5." and ".5" pass with one
    // digit, while "." has none and fails.
    qsizetype mantissa = digits();
    if (i < n && t[i] == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) ++i;
        if (digits() == 0) return false;
    }
    // Anything left over is a mismatch: "12abc" stops at 2 of 5.
    return i == n;
}

} // namespace

std::optional<double> readDecimal(const QString &text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || !matchesDecimalGrammar(t)) return std::nullopt;
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return std::nullopt;
    return d;
}

static std::optional<double> parseNumber(const QString &text) { return readDecimal(text); }

std::optional<qint64> checkedInteger(double value, Fraction fraction) {
    // 2^63 is exact as a double, and every double in (-2^63, 2^63) without a fraction is a
    // qint64; the negated comparison also turns NaN away. -2^63 itself is turned away too: as a
    // double it is also what every number a little below it rounds to (-9223372036854775809),
    // which is outside the range. Integers written exactly never come this way.
    constexpr double limit = 9223372036854775808.0;
    const double whole = std::trunc(value);
    // The range must be settled before the cast below, which is undefined for a double that does
    // not fit.
    if (!(whole > -limit && whole < limit)) return std::nullopt;
    // With truncate, 2.9 becomes 2 and -2.9 becomes -2; with reject, both give nothing.
    if (whole != value && fraction == Fraction::reject) return std::nullopt;
    return static_cast<qint64>(whole);
}

std::optional<qint64> checkedInteger(const QJsonValue &value, Fraction fraction) {
    if (value.isDouble()) {
        // An integer in the JSON text is kept as one; its double may be rounded (2^63 - 1
        // becomes 2^63), so it is taken as it is.
        const QVariant exact = value.toVariant();
        // toVariant() yields a LongLong when the value is held as an integer; other numbers go
        // through the double.
        if (exact.typeId() == QMetaType::LongLong) {
            // The JSON reader gives every number just below the range (-9223372036854775809)
            // as -2^63 too: that value cannot be told from them, and is taken as none.
            if (exact.toLongLong() == std::numeric_limits<qint64>::min()) return std::nullopt;
            return exact.toLongLong();
        }
        return checkedInteger(value.toDouble(), fraction);
    }
    if (value.isString()) {
        // Whole text is tried as an integer first, so "9007199254740993" keeps its last digit,
        // which a double would lose. Text such as "12.7" or "1e3" then takes the decimal way,
        // where `fraction` applies.
        const QString text = value.toString().trimmed();
        bool ok = false;
        const qint64 exact = text.toLongLong(&ok);
        if (ok) return exact;
        const auto number = parseNumber(text);
        return number ? checkedInteger(*number, fraction) : std::nullopt;
    }
    return std::nullopt;
}

// A fraction is dropped, so 3.9 reads as 3, but a number written as text throws, unlike in
// lenientIntOrNull().
std::optional<qint64> intOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (isMissing(v)) return std::nullopt;
    if (!v.isDouble()) throw wrongKind(key, QStringLiteral("number"), v);
    const auto i = checkedInteger(v, Fraction::truncate);
    if (!i) throw JsonReadError(key, QStringLiteral("number out of the integer range"));
    return *i;
}

qint64 requiredInt(const QJsonObject &object, const QString &key) {
    auto i = intOrNull(object, key);
    if (!i) throw JsonReadError(key, QStringLiteral("required value is missing"));
    return *i;
}

// Takes numbers written as text too. Blank text counts as missing, while text that is not blank
// and no number throws.
std::optional<double> numberOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (isMissing(v)) return std::nullopt;
    if (v.isDouble()) return v.toDouble();
    if (v.isString()) {
        if (v.toString().trimmed().isEmpty()) return std::nullopt;
        auto d = parseNumber(v.toString());
        if (!d) throw JsonReadError(key, QStringLiteral("text is not a number"));
        return d;
    }
    throw wrongKind(key, QStringLiteral("number"), v);
}

// Null, booleans, arrays, objects and unreadable text all end in the fallback.
double lenientNumber(const QJsonValue &value, double fallback) {
    if (value.isDouble()) return value.toDouble();
    if (value.isString()) return parseNumber(value.toString()).value_or(fallback);
    return fallback;
}

Money lenientMoney(const QJsonValue &value) { return Money::fromAmount(lenientNumber(value)); }

// Nothing also for a number outside the integer range, so lenientInt() gives its fallback there
// rather than a clipped value.
std::optional<qint64> lenientIntOrNull(const QJsonValue &value) { return checkedInteger(value, Fraction::truncate); }

qint64 lenientInt(const QJsonValue &value, qint64 fallback) { return lenientIntOrNull(value).value_or(fallback); }

// Arrays and objects become compact JSON, where lenientText() would give its fallback; null and
// absent values become empty text.
QString textForm(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("");
    case QJsonValue::Array:
    case QJsonValue::Object: return QString::fromUtf8(JsonWriter::compact(value));
    default: return lenientText(value, QStringLiteral(""));
    }
}

QString lenientText(const QJsonValue &value, const QString &fallback) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) {
        // A whole number keeps every digit: the parser holds one within 64 bits as an integer,
        // which a detour through a double would round above 2^53.
        if (const auto whole = checkedInteger(value)) return QString::number(*whole);
        // The shortest digits that read back as the same double, so 0.1 gives "0.1" and not a long
        // tail.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    if (value.isBool()) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return fallback;
}

// Besides true and false, takes the numbers 1 and 0 and the texts "1", "0", "true" and "false" in
// any letter case, with blanks around them ignored.
std::optional<bool> boolOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (isMissing(v)) return std::nullopt;
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) {
        if (v.toDouble() == 1) return true;
        if (v.toDouble() == 0) return false;
    }
    if (v.isString()) {
        const QString t = v.toString().trimmed().toLower();
        if (t == QLatin1String("1") || t == QLatin1String("true")) return true;
        if (t == QLatin1String("0") || t == QLatin1String("false")) return false;
    }
    // Also reached by a number or text with no boolean meaning, such as 2, "yes" or empty text;
    // the error then names the kind, not the value.
    throw wrongKind(key, QStringLiteral("bool"), v);
}

bool boolOr(const QJsonObject &object, const QString &key, bool fallback) {
    return boolOrNull(object, key).value_or(fallback);
}

std::optional<QJsonObject> objectOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (isMissing(v)) return std::nullopt;
    if (!v.isObject()) throw wrongKind(key, QStringLiteral("object"), v);
    return v.toObject();
}

// An empty array is returned as present, distinct from a missing one.
std::optional<QJsonArray> arrayOrNull(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (isMissing(v)) return std::nullopt;
    if (!v.isArray()) throw wrongKind(key, QStringLiteral("array"), v);
    return v.toArray();
}

// Throws only when the body is not an object; members of an unexpected kind are converted or
// passed over.
ResponseEnvelope ResponseEnvelope::fromJson(const QJsonValue &body) {
    if (!body.isObject()) throw wrongKind(QStringLiteral("body"), QStringLiteral("object"), body);
    const QJsonObject o = body.toObject();
    ResponseEnvelope e;
    const QJsonValue success = o.value(QStringLiteral("success"));
    // True for the boolean, the text "true" in any letter case, or the number 1. Everything else,
    // a missing member included, reads as false.
    e.success = success.isBool() ? success.toBool()
                                 : (success.isString() ? success.toString().toLower() == QLatin1String("true")
                                                       : (success.isDouble() && success.toDouble() == 1));
    const QJsonValue message = o.value(QStringLiteral("message"));
    if (!isMissing(message)) e.message = lenientText(message);
    e.data = o.value(QStringLiteral("data"));
    // The list is either "data" itself or, for a paged reply, the "data" inside it. In both cases
    // `data` keeps the whole value.
    if (e.data.isArray()) {
        e.items = e.data.toArray();
    } else if (e.data.isObject()) {
        const QJsonObject inner = e.data.toObject();
        if (inner.value(QStringLiteral("data")).isArray()) e.items = inner.value(QStringLiteral("data")).toArray();
        if (inner.contains(QStringLiteral("count"))) {
            const QJsonValue c = inner.value(QStringLiteral("count"));
            // Text that is no number sets the count to 0; a value of another kind leaves it unset.
            if (c.isDouble() || c.isString()) e.count = lenientInt(c, 0);
        }
        for (const auto &k : {QStringLiteral("subTotals"), QStringLiteral("sub_totals")}) {
            // The second spelling is used only when the first is absent or null.
            if (inner.contains(k) && (e.subTotals.isNull() || e.subTotals.isUndefined())) e.subTotals = inner.value(k);
        }
    }
    const QJsonValue count = o.value(QStringLiteral("count"));
    // Read after the inner count, so the outer one wins: with 120 beside "data" and 20 inside it,
    // the count is 120.
    if (count.isDouble() || count.isString()) e.count = lenientInt(count, 0);
    for (const auto &k : {QStringLiteral("subTotals"), QStringLiteral("sub_totals")}) {
        // Subtotals at the top level replace those found inside "data"; of the two spellings, the
        // first one present is taken.
        if (o.contains(k)) {
            e.subTotals = o.value(k);
            break;
        }
    }
    return e;
}

} // namespace json

} // namespace qev
