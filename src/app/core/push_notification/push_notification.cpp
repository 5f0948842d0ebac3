/*
 * Converts a push notification between its struct, its JSON object and text. toJson and fromJson
 * share one set of keys, which lets the payload attached to a shown notification be turned back
 * into an equal struct when it is opened. The readable text form is built from the same JSON, so a
 * member's conversion is defined in one place. Equality and hash cover the same members and have
 * to be changed together. The number for the operating system is computed from the id alone.
 */
#include "core/push_notification/push_notification.h"

#include "core/utils/json_readers.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace qev {

namespace {

// Reader and writer both use these names, so changing one makes payloads encoded earlier
// unreadable or incomplete.
const QString kId = QStringLiteral("id");
const QString kTitle = QStringLiteral("title");
const QString kBody = QStringLiteral("body");
const QString kData = QStringLiteral("data");
const QString kImageUrl = QStringLiteral("imageUrl");
const QString kReceivedAt = QStringLiteral("receivedAt");
const QString kIsRead = QStringLiteral("isRead");
const QString kRoute = QStringLiteral("route");
const QString kRouteParams = QStringLiteral("routeParams");

QString isoText(const QDateTime &time) { return time.toString(Qt::ISODateWithMs); }

std::optional<QDateTime> parseIso(const QString &text) {
    QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The form isoText writes is tried first, then the one without milliseconds.
    if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    return time;
}

// An absent text is written as an explicit null, so the key is still present in the object.
QJsonValue optionalText(const std::optional<QString> &text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// The plain map form: texts unquoted, null as null, nested maps and lists in the same form.
QString plainForm(const QJsonValue &value) {
    // Arrays and objects recurse: {"a":["x",true,null]} becomes {a: [x, true, null]}. Texts are
    // neither quoted nor escaped, so the result is for reading and cannot be parsed back.
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined: return QStringLiteral("null");
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: return json::lenientText(value);
    case QJsonValue::String: return value.toString();
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue &item : value.toArray()) parts << plainForm(item);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case QJsonValue::Object: {
        QStringList parts;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            parts << it.key() + QStringLiteral(": ") + plainForm(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    }
    // Each JSON type returns from the switch; this covers a value outside the enumeration.
    return QString();
}

QJsonObject routeParamsJson(const QHash<QString, QString> &params) {
    QJsonObject object;
    // QHash iterates in no fixed order, but QJsonObject keeps its keys sorted, so equal parameters
    // give the same JSON.
    for (auto it = params.begin(); it != params.end(); ++it) object.insert(it.key(), it.value());
    return object;
}

// The nine members in their fixed order, as (name, plain text).
QList<std::pair<QString, QString>> orderedPlainMembers(const PushNotification &n) {
    const QJsonObject json = n.toJson();
    QList<std::pair<QString, QString>> members;
    // The keys are listed explicitly because iterating the object would give them sorted, with
    // body ahead of id.
    for (const QString &key : {kId, kTitle, kBody, kData, kImageUrl, kReceivedAt, kIsRead, kRoute, kRouteParams})
        members.append({key, plainForm(json.value(key))});
    return members;
}

} // namespace

PushNotification PushNotification::fromJson(const QJsonObject &json) {
    PushNotification n;
    n.id = json::requiredText(json, kId);
    n.title = json::textOrNull(json, kTitle);
    n.body = json::textOrNull(json, kBody);
    // Missing data becomes an empty object, so it is later written as {} and not as null.
    n.data = json::objectOrNull(json, kData).value_or(QJsonObject());
    n.imageUrl = json::textOrNull(json, kImageUrl);
    // A missing time is accepted, but a text that is present and cannot be parsed is an error and
    // not silently dropped.
    if (auto received = json::textOrNull(json, kReceivedAt)) {
        n.receivedAt = parseIso(*received);
        if (!n.receivedAt) throw JsonReadError(kReceivedAt, QStringLiteral("not an ISO 8601 date-time"));
    }
    // Missing or null leaves the struct's default. Other kinds are not converted, so the text
    // "true" or the number 1 throws.
    const QJsonValue isRead = json.value(kIsRead);
    if (!isRead.isUndefined() && !isRead.isNull()) {
        if (!isRead.isBool())
            throw JsonReadError(kIsRead, QStringLiteral("expected bool, got %1").arg(json::kindName(isRead)));
        n.isRead = isRead.toBool();
    }
    n.route = json::textOrNull(json, kRoute);
    if (auto params = json::objectOrNull(json, kRouteParams)) {
        for (auto it = params->begin(); it != params->end(); ++it) {
            // Parameters map text to text: {"id":"12"} is accepted, {"id":12} throws.
            if (!it.value().isString())
                throw JsonReadError(kRouteParams, QStringLiteral("value of \"%1\" is not text").arg(it.key()));
            n.routeParams.insert(it.key(), it.value().toString());
        }
    }
    return n;
}

// Writes all nine keys every time, using null for an absent optional member.
QJsonObject PushNotification::toJson() const {
    QJsonObject json;
    json.insert(kId, id);
    json.insert(kTitle, optionalText(title));
    json.insert(kBody, optionalText(body));
    json.insert(kData, data);
    json.insert(kImageUrl, optionalText(imageUrl));
    json.insert(kReceivedAt, receivedAt ? QJsonValue(isoText(*receivedAt)) : QJsonValue(QJsonValue::Null));
    json.insert(kIsRead, isRead);
    json.insert(kRoute, optionalText(route));
    json.insert(kRouteParams, routeParamsJson(routeParams));
    return json;
}

QString PushNotification::toString() const {
    QStringList parts;
    for (const auto &[key, value] : orderedPlainMembers(*this)) parts << key + QStringLiteral(": ") + value;
    return QStringLiteral("PushNotification(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Date-times compare as moments, so the same instant given in two time zones counts as equal.
bool PushNotification::operator==(const PushNotification &other) const {
    return id == other.id && title == other.title && body == other.body && data == other.data &&
           imageUrl == other.imageUrl && receivedAt == other.receivedAt && isRead == other.isRead &&
           route == other.route && routeParams == other.routeParams;
}

size_t qHash(const PushNotification &n, size_t seed) {
    size_t params = 0;
    // Order-independent, like the equality of the map.
    for (auto it = n.routeParams.begin(); it != n.routeParams.end(); ++it)
        params ^= qHashMulti(0, it.key(), it.value());
    // The object's keys are sorted, so equal data gives the same compact bytes and therefore the
    // same hash.
    const QByteArray data = QJsonDocument(n.data).toJson(QJsonDocument::Compact);
    // Equal notifications must hash alike, so the time goes in as milliseconds since the epoch,
    // independent of its zone. The has_value flags tell an absent text from an empty one; an
    // absent time counts as -1, and operator== settles any collision.
    return qHashMulti(seed, n.id, n.title.value_or(QString()), n.title.has_value(), n.body.value_or(QString()),
                      n.body.has_value(), data, n.imageUrl.value_or(QString()), n.imageUrl.has_value(),
                      n.receivedAt ? n.receivedAt->toMSecsSinceEpoch() : qint64(-1), n.isRead,
                      n.route.value_or(QString()), n.route.has_value(), params);
}

QString encodePushNotificationPayload(const PushNotification &notification) {
    return QString::fromUtf8(QJsonDocument(notification.toJson()).toJson(QJsonDocument::Compact));
}

PushNotification pushNotificationFromPayloadString(const QString &payload) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(payload.toUtf8(), &parseError);
    // Valid JSON that is not an object, such as [], is refused too.
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        throw std::invalid_argument("not a notification payload: not a JSON object");
    try {
        return PushNotification::fromJson(document.object());
    } catch (const JsonReadError &e) {
        // Reader errors are rethrown as the same type as the syntax error above, so callers handle
        // one kind of exception for a bad payload.
        throw std::invalid_argument(std::string("not a notification payload: ") + e.what());
    }
}

int localNotificationNumber(const QString &id) {
    // A fixed polynomial hash rather than qHash, whose seed changes from run to run.
    quint32 hash = 0;
    // Works on UTF-16 units, and unsigned overflow simply wraps. For "ab" the steps are 97, then
    // 97 * 31 + 98 = 3105; an empty id gives 0.
    for (QChar c : id) hash = hash * 31u + c.unicode();
    // Clearing the top bit keeps the result between 0 and 2147483647, so the conversion to int
    // cannot turn negative.
    return static_cast<int>(hash & 0x7FFFFFFFu);
}

} // namespace qev
