/*
 * Reads customer records for display and builds the record that the edit page sends back. A value
 * may be missing, null, a number or text, so reading goes through text forms and fallbacks rather
 * than one expected type. updateBody lays the typed fields over the loaded record and carries over
 * values the page does not edit. mobileIsPhoneFallback ties the two sides together: it decides
 * both when the mobile is hidden and when a save may restore it.
 */
#include "features/customers/domain/models/customer_record_format.h"

#include "core/utils/json_readers.h"
#include "core/utils/number_formatter.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <cmath>

namespace qev {

namespace customerrecord {

namespace {

const QString kDash = QStringLiteral("—");

bool isNullOrMissing(const QJsonValue &value) { return value.isNull() || value.isUndefined(); }

QJsonValue textOrNull(const QString &text) { return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text); }

// A whole number: a JSON integer as it is, any other value's text form read as one.
std::optional<qint64> wholeNumber(const QJsonValue &value) {
    if (value.isDouble()) return json::checkedInteger(value, json::Fraction::reject);
    bool ok = false;
    // "1.5", an empty text and a number beyond 64 bits fail here and give no value; updateBody
    // then sends its default.
    const qint64 n = json::lenientText(value).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

QString trimmedText(const QJsonObject &record, const char *key) {
    return json::lenientText(record.value(QLatin1String(key))).trimmed();
}

QString phoneLine(const QJsonObject &record) {
    // Blank values are skipped as well as missing ones: contact_phone " " with phone "0901" gives
    // "0901".
    for (const char *key : {"contact_phone", "phone", "mobile"})
        if (const QString phone = trimmedText(record, key); !phone.isEmpty()) return phone;
    return {};
}

namespace {
// Whether the record's mobile is only its phone line over again. A back office fills a missing phone
// with the mobile under "contact_phone" or "phone" (or under neither), and a record saved here once
// keeps the number under both keys: in each case no phone key carries another number. A mobile
// beside a different phone is a second number.
bool mobileIsPhoneFallback(const QJsonObject &record) {
    const QString mobile = trimmedText(record, "mobile");
    return std::ranges::all_of(std::array{"contact_phone", "phone"}, [&](const char *key) {
        const QString phone = trimmedText(record, key);
        return phone.isEmpty() || phone == mobile;
    });
}
} // namespace

QString secondaryMobile(const QJsonObject &record) {
    // When the record has a phone but no mobile, the check is false and the text returned is still
    // empty.
    return mobileIsPhoneFallback(record) ? QString() : trimmedText(record, "mobile");
}

QJsonValue totalPurchases(const QJsonObject &record) {
    const QJsonValue total = record.value(QStringLiteral("total_balance_amount"));
    return isNullOrMissing(total) ? record.value(QStringLiteral("balance_amount")) : total;
}

QString formatMoney(const QJsonValue &value) {
    if (isNullOrMissing(value)) return kDash;
    // Text "nan" or "inf" reads as a number but is no amount: it shows as missing.
    double number = 0;
    // Text is parsed without regard to the system locale: "1234.5" is a number, but "1.500.000" or
    // an empty text is not and shows the dash.
    bool ok = value.isDouble();
    if (ok) number = value.toDouble();
    else number = json::lenientText(value).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? NumberFormatter::formatDecimalPattern(number) : kDash;
}

QString formatDateTime(const QString &text) {
    if (text.isEmpty()) return kDash;
    QString iso = text;
    const qsizetype blank = iso.indexOf(QLatin1Char(' '));
    if (blank >= 0) iso[blank] = QLatin1Char('T');
    const QDateTime read = QDateTime::fromString(iso, Qt::ISODateWithMs);
    // Hands back the text as it came, not the copy with the "T" in it.
    if (!read.isValid()) return text;
    // A text without a zone is read as local time already and keeps its hour;
    // "2024-03-05T07:07:09Z" shows 14:07:09 on a machine at UTC+7.
    return read.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QJsonObject updateBody(const QJsonObject &record, const EditedFields &fields, const QString &accountField,
                       qint64 locationId) {
    // A blank id becomes null; a filled one goes back in the JSON type it had, number or text.
    const auto nullableId = [&](const char *key) {
        const QJsonValue v = record.value(QLatin1String(key));
        return json::lenientText(v).trimmed().isEmpty() ? QJsonValue(QJsonValue::Null) : v;
    };
    const auto textOr = [&](const char *key, const char *fallback) {
        const QJsonValue v = record.value(QLatin1String(key));
        return isNullOrMissing(v) ? QString::fromLatin1(fallback) : json::lenientText(v);
    };
    const QJsonValue loan = record.value(QStringLiteral("loan_limit"));
    // Only the date part is sent: "1990-05-17 00:00:00" is cut to "1990-05-17", and a blank
    // birthday stays null.
    QJsonValue birthday(QJsonValue::Null);
    if (const QString day = json::lenientText(record.value(QStringLiteral("birthday"))).trimmed(); !day.isEmpty())
        birthday = day.left(10);
    // A missing category has to become null below, because an undefined value would drop the key
    // from the QJsonObject.
    const QJsonValue category = record.value(QStringLiteral("customer_category_id"));
    // With only mobile "0901" on record, the page shows it as the phone and leaves the mobile
    // field empty. Saving with phone "0901" sends it as the mobile again; changing the phone to
    // "0902" sends a null mobile.
    QString mobile = fields.mobile.trimmed();
    if (mobile.isEmpty() && mobileIsPhoneFallback(record) && trimmedText(record, "mobile") == fields.phone.trimmed())
        mobile = fields.phone.trimmed();
    QJsonObject body{
        {QStringLiteral("account_id"), accountField},
        {QStringLiteral("location_id"), locationId},
        {QStringLiteral("customer_full_name"), fields.name.trimmed()},
        {QStringLiteral("customer_code"), fields.code.trimmed()},
        {QStringLiteral("contact_phone"), fields.phone.trimmed()},
        {QStringLiteral("phone"), fields.phone.trimmed()},
        {QStringLiteral("mobile"), textOrNull(mobile)},
        {QStringLiteral("email"), textOrNull(fields.email.trimmed())},
        {QStringLiteral("address"), fields.address.trimmed()},
        {QStringLiteral("description"), fields.notes.trimmed()},
        {QStringLiteral("customer_type"), wholeNumber(record.value(QStringLiteral("customer_type"))).value_or(1)},
        {QStringLiteral("customer_category_id"), category.isUndefined() ? QJsonValue(QJsonValue::Null) : category},
        {QStringLiteral("state_id"), nullableId("state_id")},
        {QStringLiteral("district_id"), nullableId("district_id")},
        {QStringLiteral("disp_status"), textOr("disp_status", "1")},
        {QStringLiteral("is_default"), textOr("is_default", "0")},
        {QStringLiteral("loan_limit"), isNullOrMissing(loan) ? QJsonValue(0) : loan},
        {QStringLiteral("birthday"), birthday},
    };
    // These have no default: a key that the record lacks or holds as null is left out of the body
    // altogether.
    for (const char *key : {"channel_type", "level_depth", "is_close_partner", "is_lead"}) {
        const QJsonValue v = record.value(QLatin1String(key));
        if (!isNullOrMissing(v)) body.insert(QLatin1String(key), v);
    }
    return body;
}

} // namespace customerrecord

} // namespace qev
