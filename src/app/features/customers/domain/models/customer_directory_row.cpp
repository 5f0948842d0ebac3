/*
 * Turns a back-office JSON row into a plain value once, so that the name and subtitle a list shows
 * are worked out from stored fields without going back to the JSON.
 */
#include "features/customers/domain/models/customer_directory_row.h"

#include "core/utils/json_readers.h"

namespace qev {

namespace {
QString pickStr(const QJsonObject &row, const char *key) { return json::lenientText(row.value(QLatin1String(key))); }

bool isNullOrMissing(const QJsonValue &value) { return value.isNull() || value.isUndefined(); }
} // namespace

CustomerDirectoryRow CustomerDirectoryRow::fromJson(const QJsonObject &row) {
    QJsonValue phone = row.value(QStringLiteral("contact_phone"));
    if (isNullOrMissing(phone)) phone = row.value(QStringLiteral("phone"));
    if (isNullOrMissing(phone)) phone = row.value(QStringLiteral("mobile"));
    // The braces fill the struct by position and its fields are all text, so a swapped pair would
    // still compile.
    return {pickStr(row, "customer_id"), pickStr(row, "customer_full_name"), json::lenientText(phone),
            pickStr(row, "email"), pickStr(row, "category_name")};
}

QString customerDisplayName(const QString &name) { return name.isEmpty() ? QStringLiteral("Khách lẻ") : name; }

QString CustomerDirectoryRow::displayName() const { return customerDisplayName(name); }

QString CustomerDirectoryRow::contactSubtitle() const {
    const QString shownPhone = phone.trimmed();
    const QString shownEmail = email.trimmed();
    // Both texts are already trimmed, so a phone of blanks leaves the e-mail alone, without a
    // separator.
    if (!shownPhone.isEmpty() && !shownEmail.isEmpty()) return shownPhone + QStringLiteral(" * ") + shownEmail;
    return shownPhone.isEmpty() ? shownEmail : shownPhone;
}

} // namespace qev
