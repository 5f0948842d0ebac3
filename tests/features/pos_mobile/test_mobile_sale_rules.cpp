/*
 * Checks the phone sale form's rules as plain function calls, with no widget, controller or back
 * office involved. Where a slot has a partner ending in _data, Qt Test runs it once per row of
 * that partner, and QFETCH reads the columns by name, so names and types must match those given to
 * addColumn. Some results feed the next rule: keyed digits go into the display, line totals into
 * the pay bar text, and an empty table grouping into the message check. Expected texts are the
 * literal Vietnamese strings, so rewording a label or message means changing the rows here too.
 */
#include "features/pos/presentation/widgets/mobile_sale_rules.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace qev::mobilepos;

namespace {

// Keeps the fixture rows short. The position is separate from the id and name, so a row can give
// Bàn 10 position 9 and show that order comes from the position.
PosTable table(const QString &id, const QString &name, qint64 position) { return PosTable{id, name, position}; }

PosArea area(const QString &id, const QString &name, qint64 position) { return PosArea{id, name, position}; }

// "AREA: t1 t2 | AREA2: t3" for the groups the tables pane would show.
QString describe(const QList<TableGroup> &groups) {
    // Groups and tables are joined in the order received, without sorting, so one string
    // comparison checks membership and order together. No groups at all give an empty string.
    QStringList parts;
    for (const TableGroup &group : groups) {
        QStringList names;
        for (const PosTable &t : group.tables) names << t.tableName;
        parts << group.area.areaName + QStringLiteral(": ") + names.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" | "));
}

} // namespace

// The phone-width sale form in figures and texts: titles, menu, pay bar and search row per pane,
// the calculator's entry and checks, and the tables pane's grouping and messages.
class MobileSaleRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerTitle_data() {
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<QString>("areaName"); // "<null>" for none
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("expected");
        // The bracketed figure is the number of order lines. It stays in the title in each case,
        // at zero too.
        QTest::newRow("no table yet") << true << false << "<null>" << 0 << "Chưa chọn bàn [0]";
        QTest::newRow("table and area") << true << true << "Tầng 1" << 0 << "Bàn 2 — Tầng 1 [0]";
        QTest::newRow("empty area name") << true << true << "" << 3 << "Bàn 2 [3]";
        QTest::newRow("no area name") << true << true << "<null>" << 1 << "Bàn 2 [1]";
        QTest::newRow("without tables") << false << false << "<null>" << 2 << "Đơn hàng [2]";
    }
    void headerTitle() {
        QFETCH(bool, tables);
        QFETCH(bool, hasTable);
        QFETCH(QString, areaName);
        QFETCH(int, lines);
        QFETCH(QString, expected);
        const std::optional<PosTable> chosen = hasTable ? std::optional<PosTable>(table("2", "Bàn 2", 2))
                                                        : std::nullopt;
        // A QString column cannot hold a missing value, so the marker text stands for
        // std::nullopt. This keeps an area with an empty name apart from no area name at all; both
        // must drop the dash and leave just the table's name.
        const std::optional<QString> name = areaName == "<null>" ? std::nullopt : std::optional<QString>(areaName);
        // The namespace is needed: inside the class the bare name finds this slot, which takes no
        // arguments, and hides the function under test. The call in tableGroups is qualified for
        // the same reason.
        QCOMPARE(mobilepos::headerTitle(tables, chosen, name, lines), expected);
    }

    void orderMenu_data() {
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<bool>("hasLines");
        QTest::addColumn<bool>("hasOrderId");
        QTest::addColumn<bool>("enabled");
        // With table management only the chosen table counts: this row has lines and an order id
        // and is still disabled, while the next has neither and is enabled. Without tables, either
        // a line or an order id is enough.
        QTest::newRow("tables, none chosen, lines") << true << false << true << true << false;
        QTest::newRow("tables, one chosen, empty") << true << true << false << false << true;
        QTest::newRow("no tables, new empty order") << false << false << false << false << false;
        QTest::newRow("no tables, a line") << false << false << true << false << true;
        QTest::newRow("no tables, an order id") << false << false << false << true << true;
    }
    void orderMenu() {
        QFETCH(bool, tables);
        QFETCH(bool, hasTable);
        QFETCH(bool, hasLines);
        QFETCH(bool, hasOrderId);
        QFETCH(bool, enabled);
        QCOMPARE(orderMenuEnabled(tables, hasTable, hasLines, hasOrderId), enabled);
        // The entry for moving to another table exists only with table management; the other three
        // keep their order in both variants.
        QCOMPARE(orderMenuEntries(tables), tables ? QStringList({"Ghi chú đơn", "Chuyển bàn", "Phụ thu", "Hủy đơn"})
                                                  : QStringList({"Ghi chú đơn", "Phụ thu", "Hủy đơn"}));
    }

    // Per pane and variant: the pane kind, whether the pay bar and search row show, and whether
    // the filter button is highlighted with only the area filter set, then with only the menu
    // filter set.
    void panes_data() {
        QTest::addColumn<bool>("tables");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("bars");
        QTest::addColumn<bool>("areaLit");
        QTest::addColumn<bool>("menuLit");
        // With tables the panes run 0 to 3. Without them the tables pane is dropped and the others
        // move down by one, so products go from 1 to 0 and the order lines from 3 to 2. The same
        // stored number therefore means a different pane in each variant.
        QTest::newRow("tables 0") << true << 0 << 0 << "Chọn bàn" << true << true << false;
        QTest::newRow("tables 1") << true << 1 << 1 << "Sản phẩm" << true << false << true;
        QTest::newRow("tables 2") << true << 2 << 2 << "Bảng tính" << false << false << false;
        QTest::newRow("tables 3") << true << 3 << 3 << "Đơn hàng" << false << false << false;
        QTest::newRow("products only 0") << false << 0 << 0 << "Sản phẩm" << true << false << true;
        // Without tables the area filter never lights the button, and the menu filter counts on
        // all three panes, although the search row shows on pane 0 only.
        QTest::newRow("products only 1") << false << 1 << 1 << "Bảng tính" << false << false << true;
        QTest::newRow("products only 2") << false << 2 << 2 << "Đơn hàng" << false << false << true;
        // A stored index can outlive a switch to the shorter layout. It is clamped to the last
        // pane, 3 to 2, and at the other end -1 becomes 0.
        QTest::newRow("products only, 3 left over") << false << 3 << 2 << "Đơn hàng" << false << false << true;
        QTest::newRow("below 0") << true << -1 << 0 << "Chọn bàn" << true << true << false;
    }
    void panes() {
        QFETCH(bool, tables);
        QFETCH(int, stored);
        QFETCH(int, shown);
        QFETCH(QString, label);
        QFETCH(bool, bars);
        QFETCH(bool, areaLit);
        QFETCH(bool, menuLit);
        QCOMPARE(shownPane(tables, stored), shown);
        // From here on the checks use the clamped index, not the stored one. QList::at needs an
        // index inside the list, which 3 would not be with the three labels of the variant without
        // tables.
        QCOMPARE(paneLabels(tables).at(shown), label);
        QCOMPARE(showsPayBarAndSearch(tables, shown), bars);
        QCOMPARE(filterHighlighted(tables, shown, true, false), areaLit);
        QCOMPARE(filterHighlighted(tables, shown, false, true), menuLit);
        QVERIFY(!filterHighlighted(tables, shown, false, false));
    }

    void payBar() {
        // An order without lines must still give a readable bar, with a total of 0.
        QCOMPARE(payBarText(orderLinesTotal({})), QString("THANH TOÁN 0"));
        PosOrderItem coffee;
        coffee.unitPrice = 29000;
        coffee.quantity = 2;
        coffee.discountAmount = 8000;
        PosOrderItem cake;
        cake.unitPrice = 1250000;
        // The discount is taken once per line, not per unit: 2 × 29000 − 8000 = 50000, and 50000 +
        // 1250000 = 1300000. Taken per unit it would give 1292000.
        cake.quantity = 1;
        // After the line discount; the tax and the surcharge are the sheet's.
        QCOMPARE(payBarText(orderLinesTotal({coffee, cake})), QString("THANH TOÁN 1.300.000"));
    }

    void calculatorEntry_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0 on 0") << QStringList{"0"} << "0"
                                << "0";
        QTest::newRow("5, 0, 0") << QStringList{"5", "0", "0"} << "500"
                                 << "500";
        // The first digit replaces the starting 0 instead of following it, so the entry goes 0, 1,
        // 12, 125 and on to 125000 with no leading zero.
        QTest::newRow("grouped") << QStringList{"0", "1", "2", "5", "0", "0", "0"} << "125000"
                                 << "125.000";
        QTest::newRow("an empty key") << QStringList{"7", ""} << "7"
                                      << "7";
        // QStringList(14, "9") is fourteen separate key presses. The entry holds twelve digits at
        // most, so the last two presses change nothing.
        QTest::newRow("twelve nines, then more") << QStringList(14, "9") << "999999999999"
                                                 << "999.999.999.999";
        // The parentheses make the extra 0 a thirteenth key. Without them it would go into the
        // row's next column, digits, and shift the values after it.
        QTest::newRow("a full amount takes no 0") << (QStringList(12, "1") << "0") << "111111111111"
                                                  << "111.111.111.111";
    }
    void calculatorEntry() {
        QFETCH(QStringList, keys);
        QFETCH(QString, digits);
        QFETCH(QString, shown);
        QString entered = "0";
        // Each result is the input of the next press, as on the form. The entry stays plain digits
        // throughout; the dots are added by calculatorDisplay and never fed back.
        for (const QString &key : keys) entered = calculatorInput(entered, key);
        QCOMPARE(entered, digits);
        QCOMPARE(calculatorDisplay(entered), shown);
    }

    // The checks run in order: table, name, amount.
    void calculatorChecks_data() {
        QTest::addColumn<bool>("canAdd");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("no table before anything") << false << ""
                                                  << "0"
                                                  << "Vui lòng chọn bàn trước khi thêm sản phẩm.";
        QTest::newRow("no table with name and amount") << false << "Phí ship"
                                                       << "15000"
                                                       << "Vui lòng chọn bàn trước khi thêm sản phẩm.";
        // Both the name and the amount are wrong here, so the row proves the order of the checks
        // as well as that a name of blanks counts as missing.
        QTest::newRow("blank name before zero amount") << true << "   "
                                                       << "0"
                                                       << "Vui lòng nhập tên sản phẩm.";
        QTest::newRow("zero amount") << true << "Phí ship"
                                     << "0"
                                     << "Vui lòng nhập số tiền hợp lệ.";
        // Text that is not a number is refused with the same message as a zero amount.
        QTest::newRow("unreadable amount") << true << "Phí ship"
                                           << "x"
                                           << "Vui lòng nhập số tiền hợp lệ.";
        QTest::newRow("adds") << true << "Phí ship"
                              << "15000"
                              << "";
    }
    void calculatorChecks() {
        QFETCH(bool, canAdd);
        QFETCH(QString, name);
        QFETCH(QString, digits);
        QFETCH(QString, refusal);
        QCOMPARE(calculatorRefusal(canAdd, name, digits), refusal);
    }

    void calculatorLineFields() {
        // The blanks around the name must be trimmed. The amount is the largest the calculator
        // accepts, twelve nines; it does not fit a 32-bit integer, so it shows that the price is
        // read in a wider type.
        const PosOrderItem line = calculatorLine("  Phí ship  ", "999999999999");
        QCOMPARE(line.productId, QString(""));
        QCOMPARE(line.productName, QString("Phí ship"));
        QCOMPARE(line.productCode, QString(""));
        QCOMPARE(line.productType, QString("1"));
        QCOMPARE(line.unitName, QString("Món"));
        QCOMPARE(line.unitPrice, Money(999999999999));
        // The unit id is set but holds an empty string, which is not the same as std::nullopt.
        QCOMPARE(line.productUnitId, std::optional<QString>(QString()));
        QCOMPARE(line.quantity, 1);
        QVERIFY(line.toppings.isEmpty());
        QCOMPARE(line.note, std::optional<QString>("Nhập từ bảng tính"));
        QCOMPARE(line.discountAmount, Money(0));
        QVERIFY(line.discountIds.isEmpty());
        // With quantity 1 and no discount the total must equal the price to the last digit.
        QCOMPARE(line.lineTotal(), Money(999999999999));
    }

    void tileSide_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("side");
        // Two tiles share a row after 24 px of margins and a 10 px gap: (390 − 34) / 2 = 178. An
        // odd remainder is rounded down, so 767 gives 366 from 366.5, and a width of 20 would give
        // −7 but is held at 0.
        QTest::newRow("390") << 390 << 178;
        QTest::newRow("360") << 360 << 163;
        QTest::newRow("767") << 767 << 366;
        QTest::newRow("too narrow") << 20 << 0;
    }
    void tileSide() {
        QFETCH(int, width);
        QFETCH(int, side);
        QCOMPARE(tableTileSide(width), side);
    }

    void tableGroups_data() {
        QTest::addColumn<QString>("filter"); // "" for none
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("groups");
        QTest::addColumn<QString>("message");
        // Areas keep the order of the list passed in, so Tầng 2 comes first despite its higher
        // position, while tables are sorted: Bàn 7 at position 1 precedes Bàn 10 at 9. Kho has no
        // tables and gets no group.
        QTest::newRow("all, areas as given, tables by position")
            << ""
            << ""
            << "Tầng 2: Bàn 7 Bàn 10 | Tầng 1: Bàn 1 Bàn 2 | Sân vườn: Sân 1"
            << "";
        QTest::newRow("query on an area's name keeps all its tables") << ""
                                                                      << "tầng 1"
                                                                      << "Tầng 1: Bàn 1 Bàn 2"
                                                                      << "";
        // The match is on any part of the name, so Bàn 10 is found as well as Bàn 1. No area name
        // contains the query, so tables are kept one by one.
        QTest::newRow("query on a table name, any case, blanks ignored") << ""
                                                                         << "  BÀN 1 "
                                                                         << "Tầng 2: Bàn 10 | Tầng 1: Bàn 1"
                                                                         << "";
        QTest::newRow("query on part of an area's name and other tables") << ""
                                                                          << "s"
                                                                          << "Sân vườn: Sân 1"
                                                                          << "";
        QTest::newRow("query without a match") << ""
                                               << "zzz"
                                               << ""
                                               << "Không có bàn khớp tìm kiếm.";
        QTest::newRow("area filter") << "A1"
                                     << ""
                                     << "Tầng 1: Bàn 1 Bàn 2"
                                     << "";
        // The query works inside the filtered area only. Without the filter, 2 would also match
        // the area name Tầng 2 and bring in its tables.
        QTest::newRow("area filter and query") << "A1"
                                               << "2"
                                               << "Tầng 1: Bàn 2"
                                               << "";
        QTest::newRow("area filter on an empty area") << "A4"
                                                      << ""
                                                      << ""
                                                      << "Không có bàn trong khu vực đã chọn.";
        // With both a filter and a query the message speaks of the filters together, unlike the
        // wording for either one alone.
        QTest::newRow("area filter, query without a match") << "A1"
                                                            << "zzz"
                                                            << ""
                                                            << "Không có bàn khớp bộ lọc.";
    }
    void tableGroups() {
        QFETCH(QString, filter);
        QFETCH(QString, query);
        QFETCH(QString, groups);
        QFETCH(QString, message);
        const QList<PosArea> areas{area("A2", "Tầng 2", 2), area("A1", "Tầng 1", 1), area("A3", "Sân vườn", 3),
                                   area("A4", "Kho", 4)};
        const QHash<QString, QList<PosTable>> tables{{"A1", {table("2", "Bàn 2", 2), table("1", "Bàn 1", 1)}},
                                                     {"A2", {table("10", "Bàn 10", 9), table("7", "Bàn 7", 1)}},
                                                     {"A3", {table("11", "Sân 1", 1)}},
                                                     {"A4", {}}};
        const std::optional<QString> areaFilter = filter.isEmpty() ? std::nullopt : std::optional<QString>(filter);
        const QList<TableGroup> shown = mobilepos::tableGroups(areas, areaFilter, query, tables);
        QCOMPARE(describe(shown), groups);
        // The message matters only when no group is left, so the message column is not compared
        // for rows that show tables.
        if (shown.isEmpty()) QCOMPARE(noTablesMessage(areaFilter.has_value(), query), message);
        // An area filter cuts the loading down to that one area. A query does not: names can be
        // matched only once the tables are there, so all four areas are still asked for.
        QCOMPARE(areasToLoad(areas, areaFilter).size(), areaFilter ? 1 : 4);
    }

    // A query of blanks counts as no query, so the message is the plain one and not the one about
    // a failed search.
    void noTables() { QCOMPARE(noTablesMessage(false, "  "), QString("Không có bàn.")); }

    void areaSheetOrder() {
        // B and C share position 2 and must stay in the order given, so the sort has to be stable.
        const QList<PosArea> given{area("b", "B", 2), area("a", "A", 1), area("c", "C", 2)};
        QStringList names;
        for (const PosArea &a : areasByPosition(given)) names << a.areaName;
        QCOMPARE(names, QStringList({"A", "B", "C"}));
    }
};

QEV_TEST_CLASS(MobileSaleRulesTest)
#include "test_mobile_sale_rules.moc"
