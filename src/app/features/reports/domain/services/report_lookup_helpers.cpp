/*
 * Reads the loosely typed values of lookup rows as numbers, texts and local times, groups rows by
 * day, and decodes the tax filter ids. The time and day labels both go through
 * reportLocalDateTime, so they agree on the zone; the grouping makes its own day keys but applies
 * the same conversion. Unreadable values fall back to a placeholder, their own text, zero or an
 * empty filter.
 */
#include "features/reports/domain/services/report_lookup_helpers.h"

#include "core/utils/iso_date_time.h"
#include "core/utils/lenient_json.h"

#include <QStringList>

#include <algorithm>

namespace qev {

namespace {

// Serves both as the group key of undated rows and as the mark the sort tests for, so both places
// must use this constant.
const QString kUnknownDay = QStringLiteral("unknown");
const QString kNoTime = QStringLiteral("--");

// Qt counts weekdays from 1 for Monday to 7 for Sunday, so Sunday is the default case.
QString weekdayName(int dayOfWeek) {
    switch (dayOfWeek) {
    case 1: return QStringLiteral("Thứ hai");
    case 2: return QStringLiteral("Thứ ba");
    case 3: return QStringLiteral("Thứ tư");
    case 4: return QStringLiteral("Thứ năm");
    case 5: return QStringLiteral("Thứ sáu");
    case 6: return QStringLiteral("Thứ bảy");
    default: return QStringLiteral("Chủ nhật");
    }
}

bool isBlank(const QJsonValue &value) { return json::textForm(value).trimmed().isEmpty(); }

// The day key of a zone-qualified date-time: its local day. Zone-less texts are keyed as written.
std::optional<QString> localDayOfZonedText(const QString &text) {
    // A local time spec means the text named no zone; its day must then be taken from the text
    // itself.
    const auto moment = parseIsoDateTime(text);
    if (!moment || moment->timeSpec() == Qt::LocalTime) return std::nullopt;
    return moment->toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

double reportLookupAsNum(const QJsonValue &value) { return json::lenientNumber(value); }

QString reportLookupAsString(const QJsonValue &value) { return json::textForm(value).trimmed(); }

std::optional<QDateTime> reportLocalDateTime(const QJsonValue &value) {
    if (isBlank(value)) return std::nullopt;
    // parseIsoDateTime takes a blank between the date and the time as the "T" it stands for.
    const auto moment = parseIsoDateTime(json::textForm(value));
    if (!moment) return std::nullopt;
    return moment->toLocalTime();
}

QString reportLookupTimeLabel(const QJsonValue &value) {
    if (isBlank(value)) return kNoTime;
    const auto moment = reportLocalDateTime(value);
    if (!moment) return json::textForm(value);
    return moment->time().toString(QStringLiteral("HH:mm:ss"));
}

QString reportLookupDateGroupLabel(const QJsonValue &value) {
    if (isBlank(value)) return kNoTime;
    const auto moment = reportLocalDateTime(value);
    if (!moment) return json::textForm(value);
    const QDate day = moment->date();
    return weekdayName(day.dayOfWeek()) + QStringLiteral(", ") + day.toString(QStringLiteral("dd/MM/yyyy"));
}

QList<ReportLookupDateGroup> groupRowsByInvoiceDate(const QList<QJsonObject> &rows) {
    QList<ReportLookupDateGroup> groups;
    QHash<QString, qsizetype> indexByKey;
    for (const QJsonObject &row : rows) {
        const QJsonValue date = row.value(QStringLiteral("invoice_date"));
        QString key;
        if (isBlank(date)) {
            key = kUnknownDay;
        } else {
            const QString text = json::textForm(date);
            // Both ways give the same key form, so zoned and zone-less rows can share a group: at
            // UTC+7, "2024-05-06T20:00:00Z" and "2024-05-07 08:15:00" both get "2024-05-07".
            key = localDayOfZonedText(text).value_or(text.size() >= 10 ? text.left(10) : text);
        }
        auto found = indexByKey.constFind(key);
        if (found == indexByKey.constEnd()) {
            // The size before the append is the index of the new group. Indexes are kept instead
            // of pointers because appending may move the groups; they hold only until the sort
            // below, after which the map is not used. The first row met sets the label for the
            // whole group.
            found = indexByKey.insert(key, groups.size());
            groups.append({key, reportLookupDateGroupLabel(date), {}});
        }
        groups[*found].rows.append(row);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const ReportLookupDateGroup &a, const ReportLookupDateGroup &b) {
        const bool aUnknown = a.invoiceDate == kUnknownDay;
        const bool bUnknown = b.invoiceDate == kUnknownDay;
        // Needed because "u" sorts after the digits, so plain descending order would put the
        // undated group first. When just one side is undated, a goes first exactly if b is that
        // side.
        if (aUnknown != bUnknown) return bUnknown;
        return a.invoiceDate > b.invoiceDate; // QString compares by UTF-16 code units
    });
    return groups;
}

QJsonObject parseTaxLookupFilter(const QString &filterId) {
    if (filterId.isEmpty()) return {};
    // Empty pieces are kept, so "tax:" still has two and gives an empty "tax_percent", while
    // "tax:8:1" has three and gives no filter.
    const QStringList pieces = filterId.split(QLatin1Char(':'));
    if (pieces.size() != 2) return {};
    if (pieces[0] == QLatin1String("payment")) return {{QStringLiteral("payment_type"), pieces[1]}};
    if (pieces[0] == QLatin1String("tax")) return {{QStringLiteral("tax_percent"), pieces[1]}};
    return {};
}

} // namespace qev
