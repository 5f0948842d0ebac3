/*
 * Checks how the report helpers turn back-office JSON into labels, day keys, groups, chart series
 * and lookup values. Most tests are table-driven: Qt Test calls the slot ending in "_data" first,
 * then runs the slot of the same name once per row it added. Tests whose result can depend on
 * local time hold a TimeZoneScope for the row's zone while they call the helpers. Day keys tie the
 * chart tests together: categories carry them, and rows are summed into a category when their own
 * key matches.
 */
#include "features/floor_plan/domain/models/pos_area.h"
#include "features/floor_plan/domain/models/pos_table_with_area.h"
#include "features/reports/domain/models/report_results.h"
#include "features/reports/domain/services/report_chart_helpers.h"
#include "features/reports/domain/services/report_lookup_helpers.h"
#include "test_registry.h"
#include "time_zone_scope.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;
using testsupport::TimeZoneScope;

namespace {

// One zone without clock changes in the tested years and one with them, on different offsets. A
// time without a zone must give the same result in both, while a time with "Z" or an offset may
// not, so a helper that mixes up the two cases fails in at least one.
const QList<QByteArray> kZones{"Asia/Ho_Chi_Minh", "Europe/Berlin"};

// The text is wrapped in brackets because a JSON document's root has to be an array or an object,
// and the rows also need bare strings, numbers and null. Text that does not parse gives an empty
// array, whose element 0 reads as undefined.
QJsonValue parseValue(const QString &json) {
    return QJsonDocument::fromJson(QStringLiteral("[%1]").arg(json).toUtf8()).array().at(0);
}

// Text that is not a JSON object comes back as an empty object, the same as "{}".
QJsonObject row(const QString &json) { return QJsonDocument::fromJson(json.toUtf8()).object(); }

// Keeps the order of the categories, so comparing the result with a list checks order and count as
// well as the labels.
QStringList labelsOf(const QList<ReportChartCategory> &categories) {
    QStringList labels;
    for (const auto &c : categories) labels << c.label;
    return labels;
}

} // namespace

// Covers the lookup screen's side: reading single values, labelling times and days, grouping rows
// by day, and turning a filter id into request fields. The slots share no state; what differs
// between runs comes from the row or from the zone scope.
class ReportLookupHelpersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The readers take JSON values as the back office sends them (given here as JSON text).
    void readers_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("number") << "12500" << 12500.0 << "12500";
        QTest::newRow("numeric text") << "\"12500\"" << 12500.0 << "12500";
        // Blanks around a value are dropped for both readers: " 12.5 " is the number 12.5 and the
        // text "12.5".
        QTest::newRow("decimal text") << "\" 12.5 \"" << 12.5 << "12.5";
        // Digits grouped with dots are not interpreted at all. The number is 0, neither 1.234 nor
        // 1234567, while the text reader still hands back what was written.
        QTest::newRow("grouped text is no number") << "\"1.234.567\"" << 0.0 << "1.234.567";
        // A boolean has a text form but counts as 0, so true must not become 1.
        QTest::newRow("boolean") << "true" << 0.0 << "true";
        QTest::newRow("null") << "null" << 0.0 << "";
        QTest::newRow("code with blanks") << "\"  A12 \"" << 0.0 << "A12";
    }
    // The number column is fetched by hand, while QTEST looks up the "text" column itself by the
    // name it is given. A renamed column therefore has to be changed in the string too.
    void readers() {
        QFETCH(QString, json);
        QFETCH(double, number);
        const QJsonValue value = parseValue(json);
        // QCOMPARE on doubles allows a small relative difference, which leaves no room around
        // zero: a row expecting 0 passes only with exactly 0.
        QCOMPARE(reportLookupAsNum(value), number);
        QTEST(reportLookupAsString(value), "text");
    }

    // Zone-less back-office times are local times as written; times with "Z" or an offset are
    // shown in local time. Each row runs in both zones.
    void timeAndDayLabels_data() {
        // Time and day are two outputs for the same input. They sit in one row so that a shift
        // across midnight has to show up in both.
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("day");
        for (const QByteArray &zone : kZones) {
            // The zone is part of the row name because the same case is added once per zone and a
            // failure should tell which one broke. The byte array it returns is a temporary that
            // lives to the end of the full statement, long enough for newRow to copy the name.
            const auto name = [&](const char *what) { return QStringLiteral("%1 %2").arg(what, zone).toUtf8(); };
            QTest::newRow(name("blank-separated, no zone").constData()) << zone << "\"2024-05-06 09:15:00\""
                                                            << "09:15:00"
                                                            << "Thứ hai, 06/05/2024";
            // The last second of a day is the sharpest check for unwanted conversion. Read as UTC,
            // it would land on Monday the 13th in both zones instead of staying on Sunday the
            // 12th.
            QTest::newRow(name("T-separated, no zone").constData()) << zone << "\"2024-05-12T23:59:59\""
                                                        << "23:59:59"
                                                        << "Chủ nhật, 12/05/2024";
            // A date without a time counts as local midnight, so the time label is "00:00:00" and
            // not the "--" used for a missing value.
            QTest::newRow(name("date alone").constData()) << zone << "\"2024-05-11\""
                                              << "00:00:00"
                                              << "Thứ bảy, 11/05/2024";
            // Empty text, blanks and null all count as no value and give "--" for both labels.
            QTest::newRow(name("empty").constData()) << zone << "\"\""
                                         << "--"
                                         << "--";
            QTest::newRow(name("blank").constData()) << zone << "\"   \""
                                         << "--"
                                         << "--";
            QTest::newRow(name("null").constData()) << zone << "null"
                                        << "--"
                                        << "--";
            // Text that is present but cannot be read as a date is shown unchanged, so it stays
            // distinct from a missing value.
            QTest::newRow(name("no date").constData()) << zone << "\"hôm qua\""
                                           << "hôm qua"
                                           << "hôm qua";
        }
        // 23:30 UTC on Monday is Tuesday 06:30 in Ho Chi Minh City and 01:30 in Berlin (summer).
        QTest::newRow("UTC, Ho Chi Minh") << QByteArray("Asia/Ho_Chi_Minh") << "\"2024-05-06T23:30:00Z\""
                                          << "06:30:00"
                                          << "Thứ ba, 07/05/2024";
        QTest::newRow("UTC, Berlin") << QByteArray("Europe/Berlin") << "\"2024-05-06T23:30:00Z\""
                                     << "01:30:00"
                                     << "Thứ ba, 07/05/2024";
        // 08:00 at +07:00 is 01:00 UTC, and Berlin is one hour ahead of UTC in January, hence
        // 02:00. The blank between date and time must not keep the offset from being read.
        QTest::newRow("offset, Berlin") << QByteArray("Europe/Berlin") << "\"2024-01-06 08:00:00+07:00\""
                                        << "02:00:00"
                                        << "Thứ bảy, 06/01/2024";
        // 20:00 at -05:00 is 01:00 UTC on the 7th, which is 08:00 in Ho Chi Minh City. The day
        // label has to move from Saturday to Sunday along with the time.
        QTest::newRow("offset, Ho Chi Minh") << QByteArray("Asia/Ho_Chi_Minh") << "\"2024-01-06T20:00:00-05:00\""
                                             << "08:00:00"
                                             << "Chủ nhật, 07/01/2024";
    }
    void timeAndDayLabels() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, json);
        // The scope has to exist before the label calls, since these convert to local time when
        // they run.
        const TimeZoneScope scope(zone);
        const QJsonValue value = parseValue(json);
        QTEST(reportLookupTimeLabel(value), "time");
        QTEST(reportLookupDateGroupLabel(value), "day");
    }

    // The zone is the only column: the expected groups are the same in both zones, so they stand
    // in the test body.
    void groupsByInvoiceDate_data() {
        QTest::addColumn<QByteArray>("zone");
        for (const QByteArray &zone : kZones) QTest::newRow(zone.constData()) << zone;
    }
    // Newest day first, rows in arrival order, "unknown" last; a short date text keys its own
    // group; a zone-qualified time joins the group of its local day.
    void groupsByInvoiceDate() {
        QFETCH(QByteArray, zone);
        const TimeZoneScope scope(zone);
        const QList<QJsonObject> rows{
            row(R"({"id": 1, "invoice_date": "2024-05-06 08:00:00"})"),
            row(R"({"id": 2, "invoice_date": "2024-05-07 09:00:00"})"),
            row(R"({"id": 3})"),
            row(R"({"id": 4, "invoice_date": "2024-05-06 10:00:00"})"),
            row(R"({"id": 5, "invoice_date": "2024-5-6"})"),
            row(R"({"id": 6, "invoice_date": "  "})"),
            // 2024-05-06 22:30 UTC is 7 May in Ho Chi Minh City, 00:30 on 7 May in Berlin.
            row(R"({"id": 7, "invoice_date": "2024-05-06T22:30:00Z"})"),
        };
        const QList<ReportLookupDateGroup> groups = groupRowsByInvoiceDate(rows);
        // Keys and ids are collected side by side, so the same index in both lists, and in groups,
        // means the same group.
        QStringList keys;
        QList<QList<int>> ids;
        for (const auto &g : groups) {
            keys << g.invoiceDate;
            QList<int> groupIds;
            for (const auto &r : g.rows) groupIds << r.value("id").toInt();
            ids << groupIds;
        }
        // The order matches descending text order: "2024-5-6" comes first because its "5" is
        // greater than the "0" in "2024-05-07" at the same position. "unknown" would also sort to
        // the front that way, so it needs its own rule to end up last.
        QCOMPARE(keys, QStringList({"2024-5-6", "2024-05-07", "2024-05-06", "unknown"}));
        // Row 7 joins row 2 although its text says 6 May, because its local day is the 7th. Row 3
        // has no date and row 6 has a blank one; both fall into the same "unknown" group.
        QCOMPARE(ids, (QList<QList<int>>{{5}, {2, 7}, {1, 4}, {3, 6}}));
        QCOMPARE(groups[1].label, QStringLiteral("Thứ ba, 07/05/2024"));
        QCOMPARE(groups[2].label, QStringLiteral("Thứ hai, 06/05/2024"));
        // Key and header differ here: the group is keyed "unknown" but shows the same "--" as any
        // missing date.
        QCOMPARE(groups[3].label, QStringLiteral("--"));
        // Not a date this reader knows: the text stands as the header.
        QCOMPARE(groups[0].label, QStringLiteral("2024-5-6"));
        // Without rows there are no groups, not even an "unknown" one.
        QVERIFY(groupRowsByInvoiceDate({}).isEmpty());
    }

    void taxLookupFilter_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        // The value after the colon stays text. A JSON number 10 would not compare equal to the
        // expected "10".
        QTest::newRow("tax") << "tax:10"
                             << R"({"tax_percent":"10"})";
        QTest::newRow("payment") << "payment:2"
                                 << R"({"payment_type":"2"})";
        // A known kind with nothing after the colon still sets its field, to empty text. That is a
        // different filter from "{}", which sets no field.
        QTest::newRow("tax without value") << "tax:"
                                           << R"({"tax_percent":""})";
        QTest::newRow("empty") << ""
                               << "{}";
        QTest::newRow("no colon") << "tax10"
                                  << "{}";
        // More than one colon makes the whole id unreadable; it is not cut down to "10" or read as
        // "10:5".
        QTest::newRow("two colons") << "tax:10:5"
                                    << "{}";
        QTest::newRow("other kind") << "vat:10"
                                    << "{}";
    }
    void taxLookupFilter() {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        // Objects are compared as a whole, so an extra field in the result fails the row just as a
        // missing one does.
        QCOMPARE(parseTaxLookupFilter(id), row(expected));
    }
};

// Covers the chart side: building day categories, reading a row's day, hour and product name,
// summing a series, and finding the chart list in a response. A category's key and reportDateKey
// must produce the same "yyyy-MM-dd" form, because buildProductChartSeries matches rows to
// categories by it.
class ReportChartHelpersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dayCategories_data() {
        QTest::addColumn<QByteArray>("zone");
        for (const QByteArray &zone : kZones) QTest::newRow(zone.constData()) << zone;
    }
    // Calendar days, keyed by the full date and shown "dd/MM"; a range over a clock change is
    // still one category per day, and a year and a day keeps both ends apart.
    void dayCategories() {
        QFETCH(QByteArray, zone);
        const TimeZoneScope scope(zone);
        // Both ends of the range are included: 30 December to 2 January gives four categories. The
        // key holds the year that the label leaves out.
        const auto over = buildDateRangeCategories(QDate(2024, 12, 30), QDate(2025, 1, 2));
        QCOMPARE(labelsOf(over), QStringList({"30/12", "31/12", "01/01", "02/01"}));
        QCOMPARE(over.first().key, QStringLiteral("2024-12-30"));
        QCOMPARE(over.last().key, QStringLiteral("2025-01-02"));

        // A reversed range gives no categories instead of being swapped, and a range with equal
        // ends gives one.
        QVERIFY(buildDateRangeCategories(QDate(2024, 5, 2), QDate(2024, 5, 1)).isEmpty());
        QCOMPARE(buildDateRangeCategories(QDate(2024, 5, 2), QDate(2024, 5, 2)).size(), 1);

        // Berlin's spring and autumn changes inside the range.
        const auto clocks = buildDateRangeCategories(QDate(2024, 3, 30), QDate(2024, 10, 28));
        // 2 days in March, 183 from April to September and 28 in October make 213. The clocks
        // change on 31 March and 27 October, and neither day may be lost or doubled.
        QCOMPARE(clocks.size(), 213);
        QCOMPARE(clocks[1].key, QStringLiteral("2024-03-31"));
        QCOMPARE(clocks[2].key, QStringLiteral("2024-04-01"));
        QCOMPARE(clocks.last().key, QStringLiteral("2024-10-28"));

        const auto long400 = buildDateRangeCategories(QDate(2024, 1, 1), QDate(2024, 1, 1).addDays(400));
        // The range asks for 401 days but the result stops at 366. The cut is made at the end: the
        // first day stays and the last one kept is 31 December, as 2024 is a leap year.
        QCOMPARE(long400.size(), 366);
        QCOMPARE(long400.last().key, QStringLiteral("2024-12-31"));

        // A year and a day (no 29 February between): the two 06/05 share a label but stay two
        // categories.
        const auto twoMays = buildDateRangeCategories(QDate(2022, 5, 6), QDate(2023, 5, 6));
        // 365 days plus the repeated 6 May make exactly 366, so this range just fits under the
        // limit and keeps its last day.
        QCOMPARE(twoMays.size(), 366);
        QCOMPARE(twoMays.first().label, twoMays.last().label);
        QVERIFY(twoMays.first().key != twoMays.last().key);
    }

    void productDisplayName_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        // Several fields can name a product, and product_name comes before name when both are
        // filled. The rows below show what makes a field count as missing: null and empty text do,
        // blanks do not.
        QTest::newRow("product name") << R"({"product_name": "Cà phê", "name": "x"})"
                                      << "Cà phê";
        QTest::newRow("null falls through") << R"({"product_name": null, "category_name": "Trà"})"
                                            << "Trà";
        QTest::newRow("empty falls through") << R"({"product_name": "", "name": "Bánh"})"
                                             << "Bánh";
        // Unlike the lookup readers, nothing is trimmed here, so two blanks are taken as the name
        // and the search ends there.
        QTest::newRow("blanks are a name") << R"({"product_name": "  ", "name": "Bánh"})"
                                           << "  ";
        QTest::newRow("number") << R"({"name": 42})"
                                << "42";
        QTest::newRow("none") << R"({"quantity": 1})"
                              << "";
    }
    void productDisplayName() {
        QFETCH(QString, json);
        QTEST(resolveProductDisplayName(row(json)), "name");
    }

    // The series sums one product's quantities by the rows' day keys; rows of other products,
    // other days and empty keys add nothing; the same day of another year stays apart.
    void productSeries() {
        // The quantities are chosen so that a wrongly counted row changes the sum visibly: taking
        // in the 2023 row would turn 5 into 13.
        const QList<ReportChartCategory> categories = buildDateRangeCategories(QDate(2024, 5, 1), QDate(2024, 5, 2));
        const QList<QJsonObject> rows{
            row(R"({"product_name": "Cà phê", "invoice_date": "2024-05-02", "quantity": 2})"),
            row(R"({"product_name": "Cà phê", "invoice_date": "2024-05-02 10:00:00", "quantity": "3"})"),
            row(R"({"product_name": "Cà phê", "invoice_date": "2024-05-03", "quantity": 4})"),
            row(R"({"product_name": "Cà phê", "invoice_date": "2023-05-02", "quantity": 8})"),
            row(R"({"product_name": "Cà phê", "quantity": 16})"),
            row(R"({"product_name": "Cà phê", "invoice_date": "2024-05-01", "quantity": "nhiều"})"),
            row(R"({"product_name": "cà phê", "invoice_date": "2024-05-01", "quantity": 32})"),
            row(R"({"product_name": "Trà", "invoice_date": "2024-05-01", "quantity": 64})"),
        };
        // The series takes the row's key from a callback. A row without a date gets an empty key
        // here, which matches no category, so its 16 is not counted.
        const auto byDay = [](const QJsonObject &r) { return reportDateKey(r.value("invoice_date")); };
        // On 2 May the number 2 and the text "3" add up to 5. On 1 May the quantity "nhiều" counts
        // as 0, and "cà phê" in lower case is a different product, so its 32 stays out.
        QCOMPARE(buildProductChartSeries(categories, byDay, QStringLiteral("Cà phê"), rows), (QList<double>{0, 5}));
        QCOMPARE(buildProductChartSeries(categories, byDay, QStringLiteral("Trà"), rows), (QList<double>{64, 0}));
        // The result has one value per category, so without categories it is empty even though
        // matching rows exist.
        QCOMPARE(buildProductChartSeries({}, byDay, QStringLiteral("Trà"), rows), QList<double>());
    }

    // The label is what the axis shows and the key is what rows are matched by. Either both are
    // filled or both are empty.
    void dateLabels_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        for (const QByteArray &zone : kZones) {
            const auto name = [&](const char *what) { return QStringLiteral("%1 %2").arg(what, zone).toUtf8(); };
            QTest::newRow(name("date").constData()) << zone << "\"2024-05-06\""
                                        << "06/05"
                                        << "2024-05-06";
            QTest::newRow(name("zone-less late").constData()) << zone << "\"2024-05-06 23:30:00\""
                                                  << "06/05"
                                                  << "2024-05-06";
            // A leading blank is skipped and whatever follows the full date is ignored, so
            // trailing text does not make the date unreadable.
            QTest::newRow(name("date then other text").constData()) << zone << "\" 2024-05-06xyz\""
                                                        << "06/05"
                                                        << "2024-05-06";
            QTest::newRow(name("day/month/year").constData()) << zone << "\"06/05/2024\""
                                                  << ""
                                                  << "";
            // The chart helpers give nothing for a short date, whereas groupRowsByInvoiceDate uses
            // the same text as a group key.
            QTest::newRow(name("short date").constData()) << zone << "\"2024-5-6\""
                                              << ""
                                              << "";
            QTest::newRow(name("null").constData()) << zone << "null"
                                        << ""
                                        << "";
            QTest::newRow(name("blank").constData()) << zone << "\" \""
                                         << ""
                                         << "";
            // Zone-qualified: the local day.
            QTest::newRow(name("UTC late").constData()) << zone << "\"2024-05-06T23:30:00Z\""
                                            << "07/05"
                                            << "2024-05-07";
        }
        // 18:00 UTC is 01:00 on New Year's Day in Ho Chi Minh City but 19:00 on 31 December in
        // Berlin, so the key's year depends on the zone as well.
        QTest::newRow("UTC evening, Ho Chi Minh") << QByteArray("Asia/Ho_Chi_Minh") << "\"2024-12-31T18:00:00Z\""
                                                  << "01/01"
                                                  << "2025-01-01";
        QTest::newRow("UTC evening, Berlin") << QByteArray("Europe/Berlin") << "\"2024-12-31T18:00:00Z\""
                                             << "31/12"
                                             << "2024-12-31";
    }
    void dateLabels() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, json);
        const TimeZoneScope scope(zone);
        const QJsonValue value = parseValue(json);
        QTEST(normalizeReportDateLabel(value), "label");
        QTEST(reportDateKey(value), "key");
    }

    // The hour value decides when it can be read as a number; the date serves as the fallback.
    // Labels have no leading zero, so "09" and 9 both give "9:00" and fall into the same category.
    void hourLabels_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("hour");
        QTest::addColumn<QString>("label");
        for (const QByteArray &zone : kZones) {
            const auto name = [&](const char *what) { return QStringLiteral("%1 %2").arg(what, zone).toUtf8(); };
            QTest::newRow(name("hour 0").constData()) << zone << "null"
                                          << "0"
                                          << "0:00";
            QTest::newRow(name("hour 9").constData()) << zone << "null"
                                          << "9"
                                          << "9:00";
            QTest::newRow(name("hour text 09").constData()) << zone << "null"
                                                << "\"09\""
                                                << "9:00";
            // Hour and date disagree on purpose: "14" has to win over the 07:45 in the date.
            QTest::newRow(name("hour text 14").constData()) << zone << "\"2024-05-06T07:45:00\""
                                                << "\"14\""
                                                << "14:00";
            // An hour outside 0 to 23 is neither wrapped to 0 nor rejected.
            QTest::newRow(name("hour 24 kept").constData()) << zone << "null"
                                                << "24"
                                                << "24:00";
            // An hour that is not a number does not blank the label; the date's 07:45 supplies
            // "7:00", with the minutes dropped.
            QTest::newRow(name("non-numeric hour, zone-less date").constData()) << zone << "\"2024-05-06T07:45:00\""
                                                                    << "\"sáng\""
                                                                    << "7:00";
            QTest::newRow(name("empty hour").constData()) << zone << "\"2024-05-06 13:05:00\""
                                              << "\"\""
                                              << "13:00";
            QTest::newRow(name("both missing").constData()) << zone << "null"
                                                << "null"
                                                << "";
            QTest::newRow(name("unreadable date").constData()) << zone << "\"sáng\""
                                                   << "null"
                                                   << "";
        }
        // 07:45 UTC is 14:45 in Ho Chi Minh City and 09:45 in Berlin. The conversion comes before
        // the minutes are dropped.
        QTest::newRow("UTC, Ho Chi Minh") << QByteArray("Asia/Ho_Chi_Minh") << "\"2024-05-06T07:45:00Z\""
                                          << "null"
                                          << "14:00";
        QTest::newRow("UTC, Berlin") << QByteArray("Europe/Berlin") << "\"2024-05-06T07:45:00Z\""
                                     << "null"
                                     << "9:00";
    }
    void hourLabels() {
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        QFETCH(QString, hour);
        const TimeZoneScope scope(zone);
        QTEST(normalizeReportHourLabel(parseValue(date), parseValue(hour)), "label");
    }

    // The list may stand at the top level or under "data", with a snake-case or a camel-case name.
    // A place without any object counts as empty and the search moves on. The ids tell which place
    // the result came from.
    void chartList_data() {
        QTest::addColumn<QString>("response");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("top snake") << R"({"chart_by_day": [{"id": 1}], "chartByDay": [{"id": 2}]})" << QList<int>{1};
        // The empty top-level list does not end the search. In the nested one, 7 is not an object
        // and is left out, while the order of the others is kept.
        QTest::newRow("empty snake, nested camel")
            << R"({"chart_by_day": [], "data": {"chartByDay": [{"id": 3}, 7, {"id": 4}]}})" << QList<int>{3, 4};
        QTest::newRow("numbers only count as empty")
            << R"({"chart_by_day": [1, 2], "chartByDay": [{"id": 5}]})" << QList<int>{5};
        QTest::newRow("nested snake before nested camel")
            << R"({"data": {"chart_by_day": [{"id": 6}], "chartByDay": [{"id": 8}]}})" << QList<int>{6};
        // "data" is searched only when it is an object; a list there is not taken as the chart
        // itself.
        QTest::newRow("data is a list") << R"({"data": [{"id": 9}]})" << QList<int>{};
        QTest::newRow("not an object") << R"([{"chart_by_day": [{"id": 9}]}])" << QList<int>{};
    }
    void chartList() {
        QFETCH(QString, response);
        const QJsonDocument doc = QJsonDocument::fromJson(response.toUtf8());
        // A document can hold an object or an array at its root, and the helper takes a plain
        // value. The array branch is needed for the last row, whose root is a list and must give
        // nothing.
        const QJsonValue value = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
        QList<int> ids;
        for (const auto &r : extractReportChartList(value, "chart_by_day", "chartByDay")) ids << r.value("id").toInt();
        QTEST(ids, "ids");
    }
};

// Covers the value types: equality and hashing of lookup requests, the text form of a lookup kind,
// and the catalog built from areas and tables.
class ReportValueTypesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Equal requests share one load whatever order their filter was built in; any difference in
    // the key or the filter is another load.
    void lookupRequestEquality() {
        const ReportScreenParams params{"tax", "acc-1", 7, QDate(2024, 3, 5), QDate(2024, 3, 7)};
        QJsonObject ab;
        ab.insert("payment_type", "2");
        ab.insert("tax_percent", "10");
        QJsonObject ba;
        ba.insert("tax_percent", "10");
        ba.insert("payment_type", "2");
        const ReportLookupRequest first{params, ab};
        const ReportLookupRequest second{params, ba};
        QCOMPARE(first, second);
        // Equal requests must have equal hashes, or a hash container would miss an entry that is
        // already there. The seeded call below matters because such containers pass their own
        // seed, so equality at the default seed alone would not be enough.
        QCOMPARE(qHash(first), qHash(second));
        QCOMPARE(qHash(first, 17), qHash(second, 17));

        // The second filter is a subset of the first, so a comparison that looked only at the
        // fields they share would wrongly call them equal.
        QVERIFY(!(first == ReportLookupRequest{params, {{"payment_type", "2"}}}));
        // A key the other map lacks is not the same as a null there.
        QVERIFY(!(ReportLookupRequest{params, {{"a", QJsonValue::Null}}} ==
                  ReportLookupRequest{params, {{"b", QJsonValue::Null}}}));
        ReportScreenParams otherDay = params;
        otherDay.to = QDate(2024, 3, 8);
        QVERIFY(!(first == ReportLookupRequest{otherDay, ab}));
        // Unequal keys may share a hash without breaking a container; this check makes sure that
        // the last day takes part in the hash.
        QVERIFY(qHash(params) != qHash(otherDay));

        QCOMPARE(reportLookupKindText(ReportLookupKind::employee), QStringLiteral("ReportLookupKind.employee"));
        QCOMPARE(reportLookupKindText(ReportLookupKind::tax), QStringLiteral("ReportLookupKind.tax"));
    }

    // Two areas and three tables, one without an id; an area known only from a table is named
    // from the table; an area list name wins over a table's.
    void catalogFromPosData() {
        // The id "a1" appears twice to show that the later entry wins, and the entry with an empty
        // id must leave no trace in the catalog.
        const QList<PosArea> areas{{"a1", "Tầng 1", 1}, {"", "Không id", 2}, {"a2", "Sân", 3}, {"a1", "Tầng trệt", 4}};
        const QList<PosTableWithArea> tables{
            {{"t1", "Bàn 1", 1}, "a1", "Khác", 1, 1},
            {{"", "Bàn rỗng", 2}, "a2", "Sân", 3, 2},
            {{"t3", "", 3}, "a3", "Tầng 2", 5, 3},
            {{"t4", "Mang về", 4}, "", "", 0, 4},
        };
        const UnpaidOrderCatalog catalog = UnpaidOrderCatalog::fromPosData(areas, tables);
        // An empty name is kept for "t3" because the table has an id, while the table with an
        // empty id is dropped altogether.
        QCOMPARE(catalog.tableNames, (QHash<QString, QString>{{"t1", "Bàn 1"}, {"t3", ""}, {"t4", "Mang về"}}));
        // "t4" belongs to no area, so it has no entry here instead of one with an empty area id.
        QCOMPARE(catalog.tableAreaIds, (QHash<QString, QString>{{"t1", "a1"}, {"t3", "a3"}}));
        // "a1" ignores the name "Khác" given by its table because the area list names it. "a3" is
        // missing from that list, so the name comes from table "t3".
        QCOMPARE(catalog.areaNames, (QHash<QString, QString>{{"a1", "Tầng trệt"}, {"a2", "Sân"}, {"a3", "Tầng 2"}}));
        QCOMPARE(UnpaidOrderCatalog::fromPosData({}, {}), emptyUnpaidOrderCatalog);
    }
};

// The .moc include has to stay at the end of the file: it holds the meta-object code for the
// Q_OBJECT classes defined here and needs their full definitions. Qt Test finds the slots through
// those meta-objects.
QEV_TEST_CLASS(ReportLookupHelpersTest)
QEV_TEST_CLASS(ReportChartHelpersTest)
QEV_TEST_CLASS(ReportValueTypesTest)
#include "test_report_helpers.moc"
