/*
 * Checks the path from unpaid-order JSON rows to what the till shows: grouping into areas and
 * tables, report totals, the summary of a pending-orders search, order dates and the lookup
 * filter. Most cases are data rows whose JSON text goes through rowsOf, while catalog() supplies
 * the store's names. describe() flattens a tree into strings, so one comparison covers keys,
 * names, counts, amounts and order together. The last part feeds the same builder's output to the
 * real list widget and lookup model. The time zone cases change the whole process's zone and rely
 * on InTimeZone to put it back.
 */
#include "features/unpaid_orders/domain/models/unpaid_order_hierarchy.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_lookup_tab.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_order_hierarchy_list.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <ctime>

using namespace qev;

namespace {

// Text that doesn't parse as a JSON array gives an empty list rather than an error, because a null
// document's array() is empty. A typo in a test's JSON therefore shows up as "no rows". An element
// that isn't an object becomes an empty object.
QList<QJsonObject> rowsOf(const QString &json) {
    QList<QJsonObject> rows;
    for (const QJsonValue &value : QJsonDocument::fromJson(json.toUtf8()).array()) rows << value.toObject();
    return rows;
}

// The store's names: areas 1 "Tầng 1" and 2 "Sân vườn", tables 11 "Bàn 1" (area 1) and 21
// "Sân 1" (area 2), and table 31 whose area (3) only the table list names ("Tầng 3").
UnpaidOrderCatalog catalog() {
    UnpaidOrderCatalog c;
    c.areaNames = {{"1", "Tầng 1"}, {"2", "Sân vườn"}, {"3", "Tầng 3"}};
    c.tableNames = {{"11", "Bàn 1"}, {"21", "Sân 1"}, {"31", "Bàn 31"}};
    // This map lets a row that names just its table find its area: table 21 leads to area 2, and
    // areaNames turns that into "Sân vườn".
    c.tableAreaIds = {{"11", "1"}, {"21", "2"}, {"31", "3"}};
    return c;
}

// "key name (count, amount): table…" per area, each table "key name (count, amount) [order ids]".
QStringList describe(const QList<UnpaidAreaNode> &areas) {
    QStringList lines;
    for (const UnpaidAreaNode &area : areas) {
        QStringList tables;
        for (const UnpaidTableNode &table : area.tables) {
            QStringList ids;
            for (const UnpaidOrderRow &order : table.orders) ids << order.orderId;
            // The two-text arg() fills %1 and %2 in one pass, then each single arg() fills the
            // lowest marker left, so the calls must stay in the order of the numbers. A name
            // holding something like "%1" would upset this, so test names must not contain one.
            tables << QStringLiteral("%1 %2 (%3, %4) [%5]")
                          .arg(table.tableId, table.name)
                          .arg(table.count)
                          .arg(table.amount.dong())
                          .arg(ids.join(','));
        }
        lines << QStringLiteral("%1 %2 (%3, %4): %5")
                     .arg(area.areaId, area.name)
                     .arg(area.count)
                     .arg(area.amount.dong())
                     .arg(tables.join(QStringLiteral(" | ")));
    }
    return lines;
}

// Runs with the process in time zone `zone`, then puts the former zone back.
class InTimeZone {
public:
    // The initialisers read the former zone before the body overwrites it. tzset() makes the C
    // library take up the new TZ value, as setting the variable alone may not change later
    // local-time conversions.
    explicit InTimeZone(const QByteArray &zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_old(qgetenv("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    // Runs on early returns too, so a failed QCOMPARE in the middle of a test doesn't leave later
    // tests in a foreign zone.
    ~InTimeZone() {
        if (m_had) qputenv("TZ", m_old);
        else qunsetenv("TZ");
        tzset();
    }

private:
    // Kept apart from the value because a TZ that was unset must be unset again: an empty TZ is a
    // setting of its own, which glibc reads as UTC.
    bool m_had;
    QByteArray m_old;
};

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name with "_data" first
// to get its rows. The column names there must match the QFETCH names, and their types too.
class UnpaidOrderHierarchyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // How rows become areas and tables: keys, names from the rows, the catalog and the fallbacks,
    // counts and amounts, and the order of names by code units.
    void hierarchy_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("expected");
        // One amount is a number and the other is text, and both count: 100 + 200 gives the area
        // 300.
        QTest::newRow("one area, two tables")
            << R"([{"order_id":1,"area_id":"A1","area_name":"Tầng 1","table_id":"T1","table_name":"Bàn 1","amount":100},
                   {"order_id":2,"area_id":"A1","area_name":"Tầng 1","table_id":"T2","table_name":"Bàn 2","amount":"200"}])"
            << QStringList{"A1 Tầng 1 (2, 300): T1 Bàn 1 (1, 100) [1] | T2 Bàn 2 (1, 200) [2]"};
        // The row has no area at all. Table 21 gives area 2 through tableAreaIds, and both names
        // then come from the catalog.
        QTest::newRow("area through the table") << R"([{"order_id":3,"table_id":"21","amount":50}])"
                                                << QStringList{"2 Sân vườn (1, 50): 21 Sân 1 (1, 50) [3]"};
        // The spaces around the table id are trimmed before the lookup, and the trimmed "31" is
        // also the key of the node.
        QTest::newRow("area known only from the table list") << R"([{"order_id":3,"table_id":" 31 ","amount":50}])"
                                                             << QStringList{"3 Tầng 3 (1, 50): 31 Bàn 31 (1, 50) [3]"};
        // Table 99 is in no list and its row has no area, so it goes under the key "other" with
        // the label "Khác". The areas come out by name, not by id or row order: "Ban công",
        // "Khác", "Tầng 1", although the rows arrive as other, 1, 9.
        QTest::newRow("unknown table, no area: other, sorted by its name")
            << R"([{"order_id":4,"table_id":"99","amount":10},
                   {"order_id":5,"area_id":"1","table_id":"11","amount":20},
                   {"order_id":6,"area_name":"Ban công","area_id":"9","table_id":"91","table_name":"B1","amount":30}])"
            << QStringList{"9 Ban công (1, 30): 91 B1 (1, 30) [6]", "other Khác (1, 10): 99 Bàn 99 (1, 10) [4]",
                           "1 Tầng 1 (1, 20): 11 Bàn 1 (1, 20) [5]"};
        // A missing and a blank table id both mean no table. The order id goes into the key, as in
        // "no-table-7", so such orders don't merge into one node. The third row has no order id
        // either: its key ends in "null" and its listed id is empty, but its amount still counts,
        // 70 + 80 + 1 = 151.
        QTest::newRow("orders without a table each get a node")
            << R"([{"order_id":7,"area_id":"1","amount":70},{"order_id":"8","area_id":"1","table_id":"  ","amount":80},
                   {"area_id":"1","amount":1}])"
            << QStringList{"1 Tầng 1 (3, 151): no-table-7 Không có bàn (1, 70) [7] | no-table-8 Không có bàn (1, 80) "
                           "[8] | no-table-null Không có bàn (1, 1) []"};
        // Ids sent as numbers become text keys. Neither 7 nor 5 is in the catalog, so the names
        // are built from the ids themselves.
        QTest::newRow("unknown ids named by the fallbacks")
            << R"([{"order_id":9,"area_id":7,"table_id":5,"amount":12500}])"
            << QStringList{"7 Khu vực 7 (1, 12500): 5 Bàn 5 (1, 12500) [9]"};
        // Plain numeric text counts even with spaces around it, while "12.500đ" and null count as
        // 0. That makes 12500 + 0 + 0.5 + 0, and the half is rounded up to 12501. Rows without a
        // usable amount still count as orders, hence 4.
        QTest::newRow("lenient amounts, rounded half up")
            << R"([{"order_id":1,"area_id":"1","table_id":"11","amount":"12500"},
                   {"order_id":2,"area_id":"1","table_id":"11","amount":"12.500đ"},
                   {"order_id":3,"area_id":"1","table_id":"11","amount":" 0.5 "},
                   {"order_id":4,"area_id":"1","table_id":"11","amount":null}])"
            << QStringList{"1 Tầng 1 (4, 12501): 11 Bàn 1 (4, 12501) [1,2,3,4]"};
        // "Bàn 1" is a prefix of "Bàn 10" and so comes before it, "Bàn 10" comes before "Bàn 2"
        // because '1' is below '2', and the lowercase "bàn 0" follows all the capitals. A numeric
        // or locale-aware sort would give another order and fail here.
        QTest::newRow("tables by code units")
            << R"([{"order_id":1,"area_id":"1","table_id":"a","table_name":"Bàn 10","amount":1},
                   {"order_id":2,"area_id":"1","table_id":"b","table_name":"Bàn 2","amount":1},
                   {"order_id":3,"area_id":"1","table_id":"c","table_name":"Bàn 1","amount":1},
                   {"order_id":4,"area_id":"1","table_id":"d","table_name":"bàn 0","amount":1}])"
            << QStringList{"1 Tầng 1 (4, 4): c Bàn 1 (1, 1) [3] | a Bàn 10 (1, 1) [1] | b Bàn 2 (1, 1) [2] | d bàn 0 "
                           "(1, 1) [4]"};
        // The area takes "Mới" from the second row, and the third row's "Khác" doesn't replace it
        // because that is the label for other areas. The table ends as "Bàn 1": the third row has
        // no table name, so the catalog's name stands in for it and wins as the last one.
        QTest::newRow("the last row's names win, the other label does not")
            << R"([{"order_id":1,"area_id":"1","area_name":"Cũ","table_id":"11","table_name":"Cũ","amount":1},
                   {"order_id":2,"area_id":"1","area_name":"Mới","table_id":"11","table_name":"Mới","amount":1},
                   {"order_id":3,"area_id":"1","area_name":"Khác","table_id":"11","amount":1}])"
            << QStringList{"1 Mới (3, 3): 11 Bàn 1 (3, 3) [1,2,3]"};
        // Without rows there is no area at all, not even an empty "other" one.
        QTest::newRow("no rows") << "[]" << QStringList{};
    }
    void hierarchy() {
        QFETCH(QString, rows);
        QFETCH(QStringList, expected);
        QCOMPARE(describe(buildUnpaidOrderHierarchy(rowsOf(rows), catalog())), expected);
    }

    // The other label is the caller's; an empty catalog leaves the fallbacks.
    void otherLabelAndEmptyCatalog() {
        const QList<QJsonObject> rows = rowsOf(R"([{"order_id":1,"table_id":"21","amount":5},
                                                   {"order_id":2,"area_id":"2","amount":6}])");
        // With no catalog, table 21 leads to no area, so order 1 falls under "other" with the
        // caller's label, and "Khu vực 2" sorts before "Other".
        QCOMPARE(describe(buildUnpaidOrderHierarchy(rows, emptyUnpaidOrderCatalog, QStringLiteral("Other"))),
                 (QStringList{"2 Khu vực 2 (1, 6): no-table-2 Không có bàn (1, 6) [2]",
                              "other Other (1, 5): 21 Bàn 21 (1, 5) [1]"}));
        // With the catalog, the same table belongs to area 2, so both orders meet there, 6 + 5 =
        // 11, and the "other" area disappears.
        QCOMPARE(describe(buildUnpaidOrderHierarchy(rows, catalog(), QStringLiteral("Other"))),
                 (QStringList{"2 Sân vườn (2, 11): no-table-2 Không có bàn (1, 6) [2] | 21 Sân 1 (1, 5) [1]"}));
    }

    void totals_data() {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("subTotals");
        QTest::addColumn<QList<qint64>>("expected"); // subtotal, discount, tax, total, count, average
        // Empty totals leave the rows to supply the figures: 100 + 200 = 300, two orders, 150 on
        // average.
        QTest::newRow("no totals: the rows") << R"([{"amount":100},{"amount":"200"}])"
                                             << "{}" << QList<qint64>{300, 0, 0, 300, 2, 150};
        // With both amounts 0 and no rows, the total is made from the parts: 0 - 5 + 10 = 5. A
        // count of 0 gives an average of 0 instead of a division by zero.
        QTest::newRow("zeros and no rows")
            << "[]"
            << R"({"product_amount":0,"final_amount":0,"tax_amount":10,"reduction_amount":5})"
            << QList<qint64>{0, 5, 10, 5, 0, 0};
        // The subtotal is worked back from the total, 1000 - 100 = 900. The sent count of 4 wins
        // over the single row, so the average is 1000 / 4 = 250.
        QTest::newRow("final amount and count") << R"([{"amount":1}])"
                                                << R"({"final_amount":1000,"tax_amount":100,"invoice_count":4})"
                                                << QList<qint64>{900, 0, 100, 1000, 4, 250};
        // A null "final_amount" is passed over for "amount", and numbers sent as text are read:
        // 900 - 90 = 810. "count" serves when "invoice_count" is absent.
        QTest::newRow("numbers as text, count as a fallback")
            << "[]"
            << R"({"final_amount":null,"amount":"900","tax_amount":"90","count":"3"})"
            << QList<qint64>{810, 0, 90, 900, 3, 300};
        // The total is 1000 - 100 + 50 = 950. No count is sent, so the two rows are counted, and
        // 950 / 2 = 475.
        QTest::newRow("a subtotal alone makes the total")
            << R"([{"amount":1},{"amount":1}])"
            << R"({"product_amount":1000,"reduction_amount":100,"tax_amount":50})"
            << QList<qint64>{1000, 100, 50, 950, 2, 475};
        // 1000 / 3 is 333.33, which rounds to 333.
        QTest::newRow("average rounded half up")
            << "[]"
            << R"({"total_amount":1000,"invoice_count":3})" << QList<qint64>{1000, 0, 0, 1000, 3, 333};
        // The subtotal would be 100 - 300 = -200, but it is held at 0. The tax and the total stay
        // as sent.
        QTest::newRow("tax above the total")
            << "[]"
            << R"({"amount":100,"tax_amount":300,"invoice_count":1})" << QList<qint64>{0, 0, 300, 100, 1, 100};
    }
    void totals() {
        QFETCH(QString, rows);
        QFETCH(QString, subTotals);
        QFETCH(QList<qint64>, expected);
        const UnpaidReportTotals t = computeUnpaidReportTotals(rowsOf(rows),
                                                               QJsonDocument::fromJson(subTotals.toUtf8()).object());
        // The outer parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((QList<qint64>{t.subtotal.dong(), t.discount.dong(), t.tax.dong(), t.total.dong(), t.count,
                                t.average.dong()}),
                 expected);
    }

    // The summary of a pending-orders search, and the figures the report reads from it.
    void summaryOfPendingOrders() {
        PendingOrdersSearchResult result;
        result.rows = rowsOf(
            R"([{"amount":100,"reduction_amount":"5"},{"amount":100},{"amount":100,"reduction_amount":2}])");
        // The search reports no count while it returns three rows, so the summary's
        // "invoice_count" has to come from the rows.
        result.count = 0;
        result.amount = 300;
        result.taxAmount = 30;
        const ReportApiResult report = buildUnpaidOrdersReportFromPending(result);
        // "product_amount" is the amount less the tax, 300 - 30 = 270, and the reduction is the
        // sum over the rows, "5" as text plus 2. The total stands under three keys with the same
        // value.
        QCOMPARE(report.subTotals, (QJsonObject{{"invoice_count", 3},
                                                {"product_amount", 270},
                                                {"reduction_amount", 7},
                                                {"tax_amount", 30},
                                                {"final_amount", 300},
                                                {"amount", 300},
                                                {"total_amount", 300}}));
        QVERIFY(report.chartByDay.isEmpty() && report.chartByHour.isEmpty());
        const UnpaidReportTotals t = computeUnpaidReportTotals(result.rows, report.subTotals);
        QCOMPARE(t.total, Money(300));
        // The subtotal is the summary's "product_amount" as it stands; the discount of 7 is not
        // added back to it.
        QCOMPARE(t.subtotal, Money(270));
        QCOMPARE(t.discount, Money(7));
        QCOMPARE(t.count, 3);
        QCOMPARE(t.average, Money(100));

        // Rows summing to 300 while the search says 0: the rows make the figures.
        result.amount = 0;
        result.taxAmount = 0;
        const UnpaidReportTotals fromRows = computeUnpaidReportTotals(
            result.rows, buildUnpaidOrdersReportFromPending(result).subTotals);
        QCOMPARE(fromRows.total, Money(300));
        QCOMPARE(fromRows.count, 3);
        QCOMPARE(fromRows.average, Money(100));

        // More than a page of the back office's count: the count stays.
        result.count = 12;
        QCOMPARE(buildUnpaidOrdersReportFromPending(result).subTotals.value("invoice_count").toInteger(), 12);
    }

    // Order dates: "order_date", else "delivery_date"; a bad "order_date" is no date.
    void orderDate_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("expected"); // local "yyyy-MM-dd HH:mm:ss", empty for none
        QTest::newRow("blank for T") << R"({"order_date":"2024-03-05 10:30:00"})"
                                     << "2024-03-05 10:30:00";
        // The fraction of a second is accepted by the parser and merely left out by the format the
        // test prints with.
        QTest::newRow("T") << R"({"order_date":"2024-03-05T10:30:15.250"})"
                           << "2024-03-05 10:30:15";
        QTest::newRow("date alone") << R"({"order_date":"2024-03-05"})"
                                    << "2024-03-05 00:00:00";
        // The delivery date steps in when "order_date" is null. The next row shows that a text
        // which can't be read does not count as missing: it gives no date even though a good
        // delivery date is there.
        QTest::newRow("delivery date") << R"({"order_date":null,"delivery_date":"2024-03-06 08:00:00"})"
                                       << "2024-03-06 08:00:00";
        QTest::newRow("bad order date") << R"({"order_date":"05/03/2024","delivery_date":"2024-03-06 08:00:00"})"
                                        << "";
        QTest::newRow("a number") << R"({"order_date":20240305})"
                                  << "";
        QTest::newRow("none") << "{}"
                              << "";
    }
    void orderDate() {
        QFETCH(QString, row);
        QFETCH(QString, expected);
        const std::optional<QDateTime> date = parseUnpaidOrderDate(QJsonDocument::fromJson(row.toUtf8()).object());
        QCOMPARE(date ? date->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), expected);
        // toString() prints in the date's own time spec without converting, so a date left in UTC
        // would show the wrong hour at the till.
        if (date) QCOMPARE(date->timeSpec(), Qt::LocalTime);
    }

    // A moment ("Z" or an offset) is shown in the till's own time, in the hierarchy and the search
    // lists alike, and sorts among the zone-less times by the moment; a zone-less time is shown as
    // it stands.
    void zonedTimesShownLocal_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QStringList>("times"); // of the rows "z", "offset", "plain"
        QTest::addColumn<QStringList>("newestFirst");
        // At UTC+7, 03:30Z is 10:30 and the "+07:00" time stays 10:45, so the zone-less 10:00 is
        // the oldest of the three.
        QTest::newRow("Ho Chi Minh") << QByteArray("Asia/Ho_Chi_Minh") << QStringList{"10:30", "10:45", "10:00"}
                                     << QStringList{"offset", "z", "plain"};
        // Berlin is at UTC+1 on this date, so 03:30Z shows as 04:30, and 10:45+07:00 is 03:45Z,
        // shown as 04:45. The zone-less 10:00 is read as Berlin time, 09:00Z, which makes it the
        // newest.
        QTest::newRow("Berlin") << QByteArray("Europe/Berlin") << QStringList{"04:30", "04:45", "10:00"}
                                << QStringList{"plain", "offset", "z"};
    }
    void zonedTimesShownLocal() {
        QFETCH(QByteArray, zone);
        QFETCH(QStringList, times);
        QFETCH(QStringList, newestFirst);
        // Declared before the rows and widgets so that all parsing and display happens in the
        // test's zone, and so that the former zone returns after they are gone.
        InTimeZone in(zone);
        const QList<QJsonObject> rows = rowsOf(R"([
            {"order_id":"z","order_code":"z","area_id":"1","table_id":"11","amount":1,"order_date":"2024-03-05T03:30:00Z"},
            {"order_id":"offset","order_code":"offset","area_id":"1","table_id":"11","amount":1,
             "order_date":"2024-03-05 10:45:00+07:00"},
            {"order_id":"plain","order_code":"plain","area_id":"1","table_id":"11","amount":1,
             "order_date":"2024-03-05 10:00:00"}])");

        UnpaidOrderHierarchyList list;
        list.setAreas(buildUnpaidOrderHierarchy(rows, catalog()));
        QStringList shown;
        for (unpaidorders::OrderRow *row : list.orderRows()) shown << row->timeText();
        // The expected times are in the order of the input rows, which neither zone has sorted by
        // time: orders within a table keep the order in which they arrived.
        QCOMPARE(shown, times);

        UnpaidLookupListModel model(UnpaidLookupStyle::report);
        // An empty query lets all the rows through, so what is left to see is the sorting by time.
        model.setRows(filterUnpaidLookupRows(rows, QString()));
        QStringList order;
        QStringList lookupTimes;
        for (int i = 0; i < model.rowCount(); ++i) {
            order << model.index(i).data(UnpaidLookupListModel::orderIdRole).toString();
            lookupTimes << model.index(i).data(UnpaidLookupListModel::timeRole).toString();
        }
        QCOMPARE(order, newestFirst);
        const QStringList ids{"z", "offset", "plain"};
        // The lookup is sorted while "times" follows the input, so each time is matched by order
        // id: in Berlin the first entry is "plain", index 2, "10:00". The comparison above has
        // already proved that the ids are the expected ones, so indexOf finds each.
        for (int i = 0; i < order.size(); ++i) QCOMPARE(lookupTimes[i], times[ids.indexOf(order[i])]);
    }

    // The search lists' filter: trimmed, case ignored, accents counting, over code, order name,
    // customer and table; undated rows last in their order.
    void lookupFilter_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // Order 2 at 11:00 precedes order 1 at 09:00. Order 3 has no date and order 4 has one that
        // can't be read; both count as undated and follow in input order.
        QTest::newRow("all, newest first") << "" << QStringList{"2", "1", "3", "4"};
        QTest::newRow("no accent finds nothing") << "ban" << QStringList{};
        // The query is trimmed and matched without regard to case, but "À" still has to meet "à",
        // which is why the plain "ban" above finds nothing.
        QTest::newRow("case ignored") << "  BÀN " << QStringList{"1"};
        QTest::newRow("customer") << "mai" << QStringList{"2"};
        QTest::newRow("order name") << "mang về" << QStringList{"3"};
        QTest::newRow("code") << "dh.00000" << QStringList{"2", "1", "3", "4"};
        // Order 4's table name is the JSON number 42. No code contains "42", so the match can come
        // just from that number read as text.
        QTest::newRow("a number as text") << "42" << QStringList{"4"};
    }
    void lookupFilter() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        const QList<QJsonObject> rows = rowsOf(R"([
            {"order_id":"1","order_code":"DH.000001","table_name":"Bàn 1","order_date":"2024-03-05 09:00:00"},
            {"order_id":"2","order_code":"DH.000002","customer_name":"Chị Mai","order_date":"2024-03-05 11:00:00"},
            {"order_id":"3","order_code":"DH.000003","order_name":"Mang về"},
            {"order_id":"4","order_code":"DH.000004","table_name":42,"order_date":"bad"}])");
        QStringList ids;
        for (const QJsonObject &row : filterUnpaidLookupRows(rows, query)) ids << row.value("order_id").toString();
        QCOMPARE(ids, expected);
    }

    // Every area and table opens with a new hierarchy; a closed row stays closed until then.
    void listOpensEachNewHierarchy() {
        const QList<QJsonObject> rows = rowsOf(R"([{"order_id":1,"area_id":"1","table_id":"11","amount":1},
                       {"order_id":2,"area_id":"2","table_id":"21","amount":1}])");
        UnpaidOrderHierarchyList list;
        list.resize(400, 600);
        // isVisible() is true for a child just when its window is shown too, so the checks below
        // need the list on screen.
        list.show();
        list.setAreas(buildUnpaidOrderHierarchy(rows, catalog()));
        QVERIFY(list.isAreaExpanded("1") && list.isTableExpanded("1", "11"));
        QVERIFY(list.tableRow("1", "11")->isVisible());
        QTest::mouseClick(list.areaRow("1"), Qt::LeftButton);
        QVERIFY(!list.isAreaExpanded("1"));
        QVERIFY(!list.tableRow("1", "11")->isVisible());
        // Order rows are found by object name, which is built from the order id.
        const auto order = [&](const char *id) {
            return list.findChild<unpaidorders::OrderRow *>(QStringLiteral("unpaidOrder_") + id);
        };
        // Closing the area hides the orders two levels down, not just its table rows, while the
        // other area's order stays visible.
        QVERIFY(!order("1")->isVisible());
        QVERIFY(order("2")->isVisible());
        QTest::mouseClick(list.tableRow("2", "21"), Qt::LeftButton);
        QVERIFY(!order("2")->isVisible());
        // A closed table keeps its own row on screen, unchecked, so it can be opened again; what
        // disappears is its orders.
        QVERIFY(list.tableRow("2", "21")->isVisible());
        QVERIFY(!list.tableRow("2", "21")->isChecked());

        // The same data is set again on purpose: the rows closed above must reopen even when
        // nothing in the hierarchy changed.
        list.setAreas(buildUnpaidOrderHierarchy(rows, catalog()));
        QVERIFY(list.isAreaExpanded("1") && list.isTableExpanded("2", "21"));
        for (unpaidorders::OrderRow *row : list.orderRows()) QVERIFY(row->isVisible());

        // An empty hierarchy must clear the former rows and show the empty label in their place.
        list.setAreas({});
        QVERIFY(list.orderRows().isEmpty());
        QVERIFY(list.findChild<QLabel *>("unpaidHierarchyEmpty")->isVisible());
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included after it.
QEV_TEST_CLASS(UnpaidOrderHierarchyTest)
#include "test_unpaid_order_hierarchy.moc"
