#pragma once

#include <QJsonObject>
#include <QString>

namespace qev {

// How a customer is named wherever it shows: its name, or "Khách lẻ" (in both languages) when the
// name is empty.
QString customerDisplayName(const QString &name);

// One customer of the directory, read from a back-office customer row. Missing values are "".
struct CustomerDirectoryRow {
    QString id;
    QString name;
    QString phone;
    QString email;
    QString categoryName;

    // "customer_id", "customer_full_name", "email" and "category_name" in their text forms; the
    // phone is "contact_phone", or "phone" when that is missing or null, or then "mobile" (an
    // empty "contact_phone" is an empty phone).
    static CustomerDirectoryRow fromJson(const QJsonObject &row);

    // The name, or "Khách lẻ" (in both languages) when it is empty.
    QString displayName() const;
    // The trimmed phone and e-mail joined by " * ", or whichever is there.
    QString contactSubtitle() const;

    bool operator==(const CustomerDirectoryRow &) const = default;
};

} // namespace qev
