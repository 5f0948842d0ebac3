#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qev {

// How the customer pages read and write a customer record as the back office keeps it.
namespace customerrecord {

// A key's text form, trimmed ("" for a missing or null value).
QString trimmedText(const QJsonObject &record, const char *key);
// The first of "contact_phone", "phone" and "mobile" that is not blank, trimmed.
QString phoneLine(const QJsonObject &record);
// The record's second number: its "mobile", or "" when no phone key carries another number (the
// mobile stands in for a missing phone, or repeats it, and the phone line shows it already).
QString secondaryMobile(const QJsonObject &record);
// "total_balance_amount", or "balance_amount" when that is missing or null.
QJsonValue totalPurchases(const QJsonObject &record);

// An amount in the Vietnamese decimal pattern (1.500.000; 1.234,5); "—" for a missing or null
// value or text that is no number.
QString formatMoney(const QJsonValue &value);
// An API date-time ("2024-03-05 14:07:09", zone or not) in local time as "05/03/2024 14:07:09";
// "—" when empty; text that is not such a date-time unchanged.
QString formatDateTime(const QString &text);

// The record sent back by the edit page: the typed fields (trimmed here) over the loaded record. An
// empty mobile keeps the record's mobile when secondaryMobile hid it and the phone is still it.
struct EditedFields {
    QString name, phone, code, mobile, email, address, notes;
};
QJsonObject updateBody(const QJsonObject &record, const EditedFields &fields, const QString &accountField,
                       qint64 locationId);

} // namespace customerrecord

} // namespace qev
