/*
 * Converts staff user records between the loosely typed JSON of the back office and the values the
 * staff screens work with. Role ids are read in two ways: parseStaffBoRoleIdsFromApi gives unique
 * integers for selection, while ownRoleIdsFromRaw keeps each id in the form it was sent.
 * userWireText is the common step that turns a JSON scalar into text, used for ids, the owner
 * check and field values. An update starts from the loaded record, drops secret-looking keys and
 * then lays the edited fields over it. The closing functions check form input.
 */
#include "features/settings/domain/staff_roles.h"

#include <QRegularExpression>
#include <QVariant>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qev {

namespace {

// A text holding a whole number (blanks around it allowed), else nothing.
std::optional<qint64> wholeNumber(const QString &text) {
    bool ok = false;
    // The conversion also fails on a number beyond 64 bits, so an overflowing id counts as none.
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

bool isInteger(const QJsonValue &value) {
    // Qt reports every JSON number as Double; only the variant's type tells a stored integer (3)
    // from a fraction (3.5).
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

// A role map's id as it was sent: "role_id", "roleId" or "id", else the same inside "pivot";
// undefined when there is none.
QJsonValue rawIdOfEntry(const QJsonObject &entry) {
    const auto firstPresent = [](const QJsonObject &object, std::initializer_list<const char *> keys) {
        for (const char *key : keys) {
            // A null counts as absent and the search goes on: {"role_id": null, "id": 4} gives 4.
            const QJsonValue value = object.value(QLatin1String(key));
            if (!value.isUndefined() && !value.isNull()) return value;
        }
        return QJsonValue(QJsonValue::Undefined);
    };
    QJsonValue id = firstPresent(entry, {"role_id", "roleId", "id"});
    // "pivot" is consulted only when the entry itself has no id, and a plain "id" inside it is not
    // accepted.
    if (id.isUndefined() && entry.value(QLatin1String("pivot")).isObject())
        id = firstPresent(entry.value(QLatin1String("pivot")).toObject(), {"role_id", "roleId"});
    return id;
}

std::optional<qint64> idOfEntry(const QJsonObject &entry) {
    const QJsonValue id = rawIdOfEntry(entry);
    if (id.isUndefined()) return std::nullopt;
    // Going through text lets 5 and "5" give the same id, while a boolean becomes "true" and is
    // refused.
    return wholeNumber(userWireText(id));
}

bool holdsSecretWord(const QString &key) {
    // This is a substring match in any letter case, so a key such as "Reset_Token_At" is caught
    // too.
    const QString lower = key.toLower();
    return lower.contains(QLatin1String("password")) || lower.contains(QLatin1String("token")) ||
           lower.contains(QLatin1String("secret"));
}

} // namespace

QString userWireText(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::String: return value.toString();
    case QJsonValue::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Null: return QStringLiteral("null");
    case QJsonValue::Undefined: return QString();
    case QJsonValue::Double: {
        // Integers are printed from their 64-bit value, since a double cannot hold every whole
        // number above 2^53.
        if (isInteger(value)) return QString::number(value.toInteger());
        const double number = value.toDouble();
        // This covers whole numbers held as doubles, such as those too large for 64 bits: 1e20
        // becomes "100000000000000000000.0".
        if (std::isfinite(number) && number == std::trunc(number) && std::abs(number) < 1e21)
            return QString::number(number, 'f', 0) + QStringLiteral(".0");
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
    case QJsonValue::Object: break;
    }
    return QString();
}

// Accepts a mixed list: [3, "3", {"id": 5}, {"pivot": {"role_id": 7}}, true] gives 3, 5, 7.
// Entries that hold no id are skipped, and anything but an array gives an empty list.
QList<qint64> parseStaffBoRoleIdsFromApi(const QJsonValue &roles) {
    QList<qint64> ids;
    if (!roles.isArray()) return ids;
    for (const QJsonValue &entry : roles.toArray()) {
        std::optional<qint64> id;
        if (entry.isObject()) id = idOfEntry(entry.toObject());
        else if (isInteger(entry)) id = entry.toInteger();
        else if (entry.isDouble() && std::isfinite(entry.toDouble()) && std::abs(entry.toDouble()) < 9.0e18)
            id = qint64(std::trunc(entry.toDouble()));
        else if (entry.isString()) id = wholeNumber(entry.toString());
        if (id && !ids.contains(*id)) ids.append(*id);
    }
    return ids;
}

// Sorts its own copy, so the caller's order stays as it was and the order of ticking does not
// show: 5, 2 and 2, 5 both give [2, 5].
QJsonArray sortedRoleIds(QList<qint64> ids) {
    std::sort(ids.begin(), ids.end());
    QJsonArray array;
    for (const qint64 id : std::as_const(ids)) array.append(id);
    return array;
}

// Keeps the selection free of duplicates, so repeating a tick or an untick changes nothing.
void setRoleTicked(QList<qint64> &selection, qint64 id, bool ticked) {
    if (ticked && !selection.contains(id)) selection.append(id);
    if (!ticked) selection.removeAll(id);
}

// Ids are neither converted nor deduplicated: "7" stays text and 7 stays a number. A value that is
// not an array yields an empty list.
QJsonArray ownRoleIdsFromRaw(const QJsonValue &roles) {
    QJsonArray ids;
    for (const QJsonValue &entry : roles.toArray()) {
        if (entry.isObject()) {
            if (const QJsonValue id = rawIdOfEntry(entry.toObject()); !id.isUndefined()) ids.append(id);
        } else if (entry.isDouble() || entry.isString()) {
            ids.append(entry);
        }
    }
    return ids;
}

// Comparing as text accepts both 1 and "1".
bool isOwnerRecord(const QJsonObject &user) {
    return user.contains(QLatin1String("user_type")) &&
           userWireText(user.value(QLatin1String("user_type"))) == QLatin1String("1");
}

QJsonObject userRecordWithoutSecrets(const QJsonObject &record) {
    QJsonObject copy = record;
    for (const QString &key : record.keys())
        if (holdsSecretWord(key)) copy.remove(key);
    return copy;
}

QString userText(const QJsonObject &record, const char *key) {
    const QJsonValue value = record.value(QLatin1String(key));
    // Null is caught first because userWireText would turn it into the word "null".
    return value.isUndefined() || value.isNull() ? QString() : userWireText(value);
}

QJsonObject userUpdatePayload(const QJsonObject &record, const QString &name, const QString &phone,
                              const QString &email, qint64 locationId, std::optional<qint64> accountId) {
    // Fields the form does not know go back as they were loaded; the inserts below replace any
    // value already under the same key.
    QJsonObject payload = userRecordWithoutSecrets(record);
    payload.insert(QStringLiteral("user_full_name"), name.trimmed());
    payload.insert(QStringLiteral("contact_phone"), phone.trimmed());
    // The phone number also serves as the user name, so both keys have to change together.
    payload.insert(QStringLiteral("user_name"), phone.trimmed());
    payload.insert(QStringLiteral("email"), email.trimmed());
    payload.insert(QStringLiteral("locationId"), locationId);
    const QJsonValue location = record.value(QLatin1String("location_id"));
    // A location the record already has is kept even if it differs from locationId; the argument
    // only fills a gap.
    payload.insert(QStringLiteral("location_id"),
                   location.isUndefined() || location.isNull() ? QJsonValue(locationId) : location);
    // Without an account id, an "accountId" already in the record is left as it is.
    if (accountId) payload.insert(QStringLiteral("accountId"), *accountId);
    return payload;
}

QString ownUserId(const QJsonObject &me) {
    QJsonValue id = me.value(QLatin1String("user_id"));
    if (id.isUndefined() || id.isNull()) id = me.value(QLatin1String("id"));
    // An empty result means that neither key held an id.
    if (id.isUndefined() || id.isNull()) return QString();
    return userWireText(id);
}

bool isValidStaffPhone(const QString &trimmedPhone) {
    // A plus sign is accepted only in first place: "+123" passes, "12+3" does not. Blanks fail
    // too, hence the trimmed input.
    static const QRegularExpression phone(QStringLiteral("^[0-9+][0-9]*$"));
    return !trimmedPhone.isEmpty() && phone.match(trimmedPhone).hasMatch();
}

bool isAcceptableEmail(const QString &trimmedEmail) {
    // The address is optional, so an empty one passes.
    return trimmedEmail.isEmpty() || trimmedEmail.contains(QLatin1Char('@'));
}

bool usesAllowedPasswordCharacters(const QString &password) {
    // The range is printable ASCII without the space. An empty password passes as well, so length
    // has to be checked separately.
    return std::all_of(password.cbegin(), password.cend(),
                       [](QChar ch) { return ch.unicode() >= 33 && ch.unicode() <= 126; });
}

} // namespace qev
