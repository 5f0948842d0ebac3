/*
 * Checks a reply body against what its caller expects and hands back the JSON or throws a
 * described failure. Reads go through accepted, which tests for an object, then for a refusal,
 * then for the shape of "data"; dataObject and rows build on it and unpack the result. Writes take
 * acceptedWrite, which looks at the raw body first and sets no shape for the answer.
 */
#include "core/network/reply_reader.h"

#include "core/network/json_reply_check.h"
#include "core/network/remote_failure.h"

#include <QDebug>

namespace qev::reply {

namespace {

// A missing "data" arrives as an undefined value, so it passes for anything and objectOrNull and
// fails for the other shapes.
bool hasShape(const QJsonValue &data, Data expect) {
    switch (expect) {
    case Data::anything: return true;
    case Data::object: return data.isObject();
    case Data::list: return data.isArray();
    case Data::rows:
        return data.isArray() || (data.isObject() && data.toObject().value(QLatin1String("data")).isArray());
    case Data::objectOrNull: return data.isObject() || data.isNull() || data.isUndefined();
    }
    // Reached only by a value outside the enumerators; it counts as a mismatch.
    return false;
}

const char *shapeName(Data expect) {
    switch (expect) {
    case Data::anything: return "anything";
    case Data::object: return "an object";
    case Data::list: return "a list";
    case Data::rows: return "rows";
    case Data::objectOrNull: return "an object or null";
    }
    return "?";
}

[[noreturn]] void unreadable(const QString &detail, const QString &why) {
    const QString text = detail + QStringLiteral(" (") + why + QLatin1Char(')');
    qWarning().noquote() << "A reply could not be read:" << text;
    throwUnreadableReply(text);
}

} // namespace

QJsonObject accepted(const QJsonValue &body, Data expect, const QString &detail) {
    if (!body.isObject()) unreadable(detail, QStringLiteral("not a JSON object"));
    const QJsonObject object = body.toObject();
    // A refusal is a refusal whatever it carries: its rows are never read.
    if (isRefusal(object)) throwRefusedReply(object, detail);
    if (!hasShape(object.value(QLatin1String("data")), expect)) {
        unreadable(detail, QStringLiteral("data is not %1").arg(QLatin1String(shapeName(expect))));
    }
    return object;
}

QJsonObject accepted(const ApiResponse &response, Data expect, const QString &detail) {
    return accepted(response.data, expect, detail);
}

QJsonObject dataObject(const QJsonValue &body, const QString &detail) {
    return accepted(body, Data::object, detail).value(QLatin1String("data")).toObject();
}

// Needs a body accepted with Data::rows: on another shape the conversions give an empty list
// instead of failing, which would look like a search without results.
QJsonArray rowsOf(const QJsonObject &acceptedBody) {
    const QJsonValue data = acceptedBody.value(QLatin1String("data"));
    // Both forms end as the same list: "data":[1,2] returns here, while "data":{"data":[1,2]} is
    // unwrapped below.
    if (data.isArray()) return data.toArray();
    return data.toObject().value(QLatin1String("data")).toArray();
}

QJsonArray rows(const QJsonValue &body, const QString &detail) { return rowsOf(accepted(body, Data::rows, detail)); }

QJsonValue acceptedWrite(const ApiResponse &response, const QString &detail) {
    // An empty body is let through before the parse, because isJsonBody refuses it.
    if (!response.rawBody.trimmed().isEmpty() && !isJsonBody(response.rawBody))
        unreadable(detail, QStringLiteral("a write answered with a body that is not JSON"));
    // A list or a scalar cannot carry "success", so only an object is asked whether it refuses.
    if (response.data.isObject() && isRefusal(response.data.toObject()))
        throwRefusedReply(response.data.toObject(), detail);
    return response.data;
}

} // namespace qev::reply
