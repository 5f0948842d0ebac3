#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// Readers of report lookup rows (back-office maps). None of them fails or changes a row.

// A number as it stands; numeric text (12500, 12.5; not the grouped 1.234.567); else 0.
double reportLookupAsNum(const QJsonValue &value);
// The value's text form without surrounding blanks; null and absent give "".
QString reportLookupAsString(const QJsonValue &value);

// The local moment of a row's date-time: a back-office time without a zone is local time as it
// stands, one with "Z" or an offset is converted to local time. Nothing for null, blank or
// unreadable text.
std::optional<QDateTime> reportLocalDateTime(const QJsonValue &value);

// "HH:mm:ss" of a row's date-time in local time; "--" for null or blank; the text itself when it
// is no date-time.
QString reportLookupTimeLabel(const QJsonValue &value);
// The Vietnamese weekday, ", " and "dd/MM/yyyy" of a row's local date ("Thứ hai, 06/05/2024");
// "--" and the text itself as reportLookupTimeLabel.
QString reportLookupDateGroupLabel(const QJsonValue &value);

// One day of lookup rows.
struct ReportLookupDateGroup {
    QString invoiceDate;     // "yyyy-MM-dd" of the rows' local day as written, or "unknown"
    QString label;           // the header shown above the group
    QList<QJsonObject> rows; // in the order they were met

    bool operator==(const ReportLookupDateGroup &) const = default;
};

// Groups rows by the day of their "invoice_date": the first 10 characters of a zone-less text
// (shorter texts as they stand), the local day of a zone-qualified one, "unknown" when it is
// missing or blank. Newest day first by plain text order, "unknown" last.
QList<ReportLookupDateGroup> groupRowsByInvoiceDate(const QList<QJsonObject> &rows);

// The extra filter of a tax lookup choice: "tax:<p>" gives {"tax_percent": "<p>"},
// "payment:<t>" gives {"payment_type": "<t>"}; anything else an empty filter.
QJsonObject parseTaxLookupFilter(const QString &filterId);

} // namespace qev
