/*
 * Converts a user record from and to JSON and hashes it. One template lists the plain fields with
 * their keys, and small visitors decide whether a pass over that list reads, writes or hashes. The
 * id and the roles need conversions of their own, so each operation handles them outside the list.
 * A field added to the list is therefore read, written and hashed at once, while a change to the
 * id or roles must be made in each operation.
 */
#include "features/authentication/data/models/user_dto.h"

#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace qev {

namespace {

// A value's text: text as it is, a number as its digits, anything else as compact JSON.
QString anyValueText(const QJsonValue &value) {
    if (value.isString()) return value.toString();
    if (value.isDouble()) return json::lenientText(value);
    return QString::fromUtf8(JsonWriter::compact(value));
}

QString roleOfObject(const QJsonObject &object) {
    // Tried in this order, and the first non-null key wins even if its text is empty:
    // {"role_name": "Sale", "role_id": 3} gives "Sale", {"role_id": 3} gives "3".
    for (const char *key : {"role_code", "role_name", "role_id"}) {
        const QJsonValue v = object.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull()) return anyValueText(v);
    }
    return QString();
}

// Every field but "user_id" and "roles", in the order of the record, so reading and writing
// stay in step.
template<typename User, typename Visitor>
void visitFields(User &user, Visitor &&v) {
    v.text(u"user_type", user.userType);
    v.text(u"user_name", user.userName);
    // The one field in this list that must be there: reading fails without it, while the others
    // may be absent.
    v.requiredText(u"user_full_name", user.name);
    v.text(u"contact_phone", user.phone);
    v.text(u"email", user.mail);
    v.text(u"idcard", user.idcard);
    v.text(u"gender", user.gender);
    v.text(u"user_group_id", user.userGroupId);
    v.text(u"customer_quota", user.customerQuota);
    v.text(u"conversion_rate_quota", user.conversionRateQuota);
    v.text(u"lead_score", user.leadScore);
    v.text(u"book_status", user.bookStatus);
    v.text(u"kpi_status", user.kpiStatus);
    v.text(u"goal_amount", user.goalAmount);
    v.text(u"calendar_color", user.calendarColor);
    v.text(u"calendar_google_id", user.calendarGoogleId);
    v.text(u"calendar_google_color", user.calendarGoogleColor);
    v.text(u"calendar_google_email", user.calendarGoogleEmail);
    v.text(u"chat_username", user.chatUsername);
    v.integer(u"location_id", user.locationId);
    v.integer(u"account_id", user.accountId);
    v.text(u"account_no", user.accountNo);
    v.text(u"address", user.address);
    v.text(u"description", user.description);
    v.text(u"disp_status", user.dispStatus);
    v.text(u"is_default", user.isDefault);
    v.text(u"last_login_dttm", user.lastLoginDttm);
    v.text(u"last_logout_dttm", user.lastLogoutDttm);
    v.text(u"reg_user", user.regUser);
    v.text(u"reg_dttm", user.regDttm);
    v.text(u"upd_user", user.updUser);
    v.text(u"upd_dttm", user.updDttm);
    v.text(u"is_otp", user.isOtp);
    v.text(u"user_card_number", user.userCardNumber);
}

// Fills the fields from the object it refers to, which must outlive the pass. A failing read
// throws out of visitFields and abandons the half-filled record.
struct FieldReader {
    const QJsonObject &json;
    void text(QStringView key, std::optional<QString> &field) { field = json::textOrNull(json, key.toString()); }
    void requiredText(QStringView key, QString &field) { field = json::requiredText(json, key.toString()); }
    void integer(QStringView key, std::optional<qint64> &field) { field = json::intOrNull(json, key.toString()); }
};

// Writes each field as a member of the object the caller has already begun; the caller also ends
// it.
struct FieldWriter {
    JsonWriter &writer;
    void text(QStringView key, const std::optional<QString> &field) {
        // An absent field is written as null rather than left out, so the set of keys is the same
        // for every user.
        writer.member(key, field ? QJsonValue(*field) : QJsonValue());
    }
    void requiredText(QStringView key, const QString &field) { writer.member(key, field); }
    void integer(QStringView key, const std::optional<qint64> &field) {
        writer.member(key, field ? QJsonValue(*field) : QJsonValue());
    }
};

// Folds each field into the caller's running hash, which seeds the next step, so the same value in
// two different fields does not simply cancel out.
struct FieldHasher {
    size_t &h;
    void text(QStringView, const std::optional<QString> &field) {
        // Hashing the presence flag as well keeps an absent field distinct from an empty text.
        h = qHashMulti(h, field.has_value(), field.value_or(QString()));
    }
    void requiredText(QStringView, const QString &field) { h = qHashMulti(h, field); }
    void integer(QStringView, const std::optional<qint64> &field) {
        h = qHashMulti(h, field.has_value(), field.value_or(0));
    }
};

} // namespace

// Accepts a list of roles or a single role object; any other value gives no roles. For example,
// ["admin", {"role_id": 3}, ""] becomes "admin" and "3", the empty entry being dropped. Order and
// duplicates are kept.
QStringList userDtoRolesFromJson(const QJsonValue &value) {
    QStringList roles;
    if (value.isArray()) {
        for (const QJsonValue &element : value.toArray()) {
            QString role;
            if (element.isString()) role = element.toString();
            else if (element.isObject()) role = roleOfObject(element.toObject());
            else role = anyValueText(element);
            if (!role.isEmpty()) roles << role;
        }
    } else if (value.isObject()) {
        const QString role = roleOfObject(value.toObject());
        if (!role.isEmpty()) roles << role;
    }
    return roles;
}

UserDto UserDto::fromJson(const QJsonObject &json) {
    UserDto user;
    const QJsonValue id = json.value(QStringLiteral("user_id"));
    // Checked before the other fields, so a record without an id is reported as such whatever else
    // it lacks. A numeric id is accepted and kept as text: 42 becomes "42".
    if (id.isUndefined() || id.isNull()) throw FormatError(QStringLiteral("user_id is required"));
    user.id = anyValueText(id);
    visitFields(user, FieldReader{json});
    user.roles = userDtoRolesFromJson(json.value(QStringLiteral("roles")));
    return user;
}

QByteArray UserDto::toJsonBytes() const {
    JsonWriter writer;
    // Members are written straight to the writer to keep the record's order; a QJsonObject would
    // sort them by key.
    writer.beginObject().member(u"user_id", id);
    visitFields(*this, FieldWriter{writer});
    writer.member(u"roles", QJsonArray::fromStringList(roles)).endObject();
    return writer.take();
}

QString UserDto::toString() const {
    // Nothing is masked here: the text holds the whole record, phone, email and address included.
    return QStringLiteral("UserDto(") + QString::fromUtf8(toJsonBytes()) + QLatin1Char(')');
}

size_t qHash(const UserDto &user, size_t seed) noexcept {
    // The id and roles go in first because visitFields leaves them out.
    size_t h = qHashMulti(seed, user.id, user.roles);
    visitFields(user, FieldHasher{h});
    return h;
}

} // namespace qev
