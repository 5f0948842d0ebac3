/*
 * Checks the plain rules behind the settings pages by calling them directly, without starting the
 * app. The tests cover favourite menu slots, tile texts and colours, search filters, grid size,
 * the table editor's area and tax rate text. Most are table driven: a slot ending in _data fills
 * the rows, and the slot of the same name without that ending runs once per row and fetches its
 * columns. Small builders supply the items, tables and areas. Where a rule returns an optional,
 * value_or turns the empty case into a marker such as -1 or "-", so one column can hold both
 * outcomes.
 */
#include "features/settings/domain/favourite_menu_slots.h"
#include "features/settings/domain/slot_picker_catalog.h"
#include "features/settings/presentation/screens/all_tables_screen.h"
#include "features/settings/presentation/screens/areas_list_screen.h"
#include "features/settings/presentation/screens/edit_table_screen.h"
#include "features/settings/presentation/screens/store_table_layout_config_screen.h"
#include "features/settings/presentation/screens/tax_management_screen.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace qev;

namespace {

// An undefined position leaves the key out altogether, while a null one is stored as a key holding
// null. The "missing" and "null" rows therefore give slotOf two different inputs.
QJsonObject item(const QString &id, const QJsonValue &position) {
    QJsonObject row{{"item_id", id}, {"item_type", "2"}};
    if (!position.isUndefined()) row.insert("position", position);
    return row;
}

// Keeps the order of the items, so comparing two id lists also checks the order in which they
// would be sent.
QStringList ids(const QList<QJsonObject> &items) {
    QStringList out;
    for (const QJsonObject &i : items) out << i.value("item_id").toString();
    return out;
}

// The table id doubles as its name, so a search on table names can be set up with one argument.
PosTableWithArea row(const QString &table, const QString &areaId, const QString &areaName) {
    PosTableWithArea r;
    r.table.tableId = table;
    r.table.tableName = table;
    r.areaId = areaId;
    r.areaName = areaName;
    return r;
}

PosArea area(const QString &id, const QString &name) {
    PosArea a;
    a.areaId = id;
    a.areaName = name;
    return a;
}

} // namespace

// The rules the store setup screens apply to what they show and send, over small fixtures.
class StoreSetupRulesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which slot an item lies in: a whole number from 0 to 24, as a number or as text.
    void slotOfAnItem_data() {
        // The column holds a JSON value and not an int, so that text, numbers, fractions and null
        // reach slotOf unconverted.
        QTest::addColumn<QJsonValue>("position");
        QTest::addColumn<int>("slot"); // -1: shown nowhere
        QTest::newRow("text") << QJsonValue("3") << 3;
        QTest::newRow("number") << QJsonValue(24) << 24;
        QTest::newRow("first") << QJsonValue(0) << 0;
        // Slots count from 0, so 24 is the last of 25 and 25 is the first value outside.
        QTest::newRow("past the grid") << QJsonValue(25) << -1;
        QTest::newRow("negative") << QJsonValue(-1) << -1;
        QTest::newRow("not a number") << QJsonValue("x") << -1;
        // Cutting off the fraction would put this item in slot 2; it has to be refused instead.
        QTest::newRow("fraction") << QJsonValue(2.5) << -1;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << -1;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << -1;
    }
    void slotOfAnItem() {
        QFETCH(QJsonValue, position);
        QFETCH(int, slot);
        // The marker -1 cannot be mistaken for a result, as a valid slot is never below 0.
        QCOMPARE(favouritemenu::slotOf(item("a", position)).value_or(-1), slot);
    }

    // Two items in one slot: the later shows, and a replacement drops both; items shown nowhere
    // are sent back as they came.
    void slotChangesKeepEveryOtherItem() {
        // "first" and "second" share slot 4, one as a number and the other as text, so the test
        // also shows that both forms count as the same slot. "hidden" lies past the grid and
        // "nowhere" has no position.
        const QList<QJsonObject> items{item("hidden", 25), item("first", 4), item("kept", 1), item("second", "4"),
                                       item("nowhere", QJsonValue(QJsonValue::Undefined))};
        QCOMPARE(favouritemenu::shownBySlot(items).at(4)->value("item_id").toString(), QStringLiteral("second"));
        const QJsonObject picked = favouritemenu::newItem("p9", false, 4, "Bạc xỉu");
        // Both items of slot 4 go, the other three keep their order, and the new item is added at
        // the end, not where the old ones stood.
        QCOMPARE(ids(favouritemenu::withSlot(items, 4, picked)), (QStringList{"hidden", "kept", "nowhere", "p9"}));
        // Passing nullopt empties the slot: the same removal, with nothing added.
        QCOMPARE(ids(favouritemenu::withSlot(items, 4, std::nullopt)), (QStringList{"hidden", "kept", "nowhere"}));
        // Comparing whole objects also catches an extra or missing key. The position is written as
        // a number, even though text is accepted when reading.
        QCOMPARE(picked,
                 (QJsonObject{{"item_id", "p9"}, {"item_type", "2"}, {"position", 4}, {"item_name", "Bạc xỉu"}}));
        // The flag decides the item type: false gives "2" above, true gives "3".
        QCOMPARE(favouritemenu::newItem("d1", true, 0, "Giảm 10%").value("item_type").toString(), QStringLiteral("3"));
    }

    void tileInitials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        // The initials come from the first two words; the third is ignored.
        QTest::newRow("three words") << "cà phê sữa"
                                     << "CP";
        // With one word its first two letters are used, or just the one if there is no second.
        QTest::newRow("one word") << "abc"
                                  << "AB";
        QTest::newRow("one letter") << "a"
                                    << "A";
        QTest::newRow("empty") << ""
                               << "?";
        QTest::newRow("blanks") << "   "
                                << "?";
        // Leading blanks, a tab and repeated spaces must not produce empty words: "trà" and "đào"
        // give T and Đ.
        QTest::newRow("runs of blanks") << "  trà \t  đào "
                                        << "TĐ";
        // The e is followed by a separate combining mark. Letter and mark count as one initial, so
        // the result is three code points long; cutting after two would lose the M.
        QTest::newRow("decomposed letter") << QString::fromUtf8("e\xcc\x82m") << QString::fromUtf8("E\xcc\x82M");
    }
    void tileInitials() {
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QCOMPARE(favouritemenu::initials(name), initials);
    }

    void tileColours() {
        QCOMPARE(favouritemenu::colorFor(QString()), QRgb(0xFF6C757D));
        // 'A' is 65: 65 % 6 = 5.
        QCOMPARE(favouritemenu::colorFor(QStringLiteral("Americano")), QRgb(0xFF868E96));
        // 'B' is 66, and 66 % 6 = 0, which gives the same colour as the empty name.
        QCOMPARE(favouritemenu::colorFor(QStringLiteral("B")), QRgb(0xFF6C757D));
    }

    void discountValues_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // A whole number keeps one decimal place, and further decimals appear only when the value
        // has them.
        QTest::newRow("whole") << 10.0 << "10.0";
        QTest::newRow("fraction") << 7.25 << "7.25";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("amount") << 5000.0 << "5000.0";
    }
    void discountValues() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(favouritemenu::decimalText(value), text);
    }

    // The slot picker's search: name or code, any letter case; a blank search lists everything.
    void pickerSearch() {
        PosProduct coffee;
        coffee.productId = "1";
        coffee.productName = "Cà phê sữa";
        coffee.productCode = "CF02";
        PosProduct tea;
        tea.productId = "2";
        tea.productName = "Trà đào";
        tea.productCode = "TR01";
        PosDiscount discount;
        discount.id = "d";
        discount.name = "Giảm giờ vàng";
        discount.value = 10;
        // The filter's first argument chooses the list: false searches the products, true the
        // discounts. The results are indexes into that list, not ids.
        const SlotPickerCatalog catalog({coffee, tea}, {discount});
        // Matches the code of the first product after the blanks are trimmed and the case is
        // ignored.
        QCOMPARE(catalog.filter(false, " cf02 "), std::vector<int>{0});
        QCOMPARE(catalog.filter(false, "TRÀ"), std::vector<int>{1});
        QCOMPARE(catalog.filter(false, ""), (std::vector<int>{0, 1}));
        // The discount's name has no digits, so this match comes from its value as text, the same
        // "10.0" that its row shows as detail.
        QCOMPARE(catalog.filter(true, "10.0"), std::vector<int>{0});
        QCOMPARE(catalog.rows(true).front().detail, QStringLiteral("10.0"));
    }

    // The layout grid: 24 cells while an area has fewer than 24 tables, else four free cells more.
    void layoutCells_data() {
        QTest::addColumn<int>("tables");
        QTest::addColumn<int>("cells");
        QTest::newRow("none") << 0 << 24;
        QTest::newRow("3") << 3 << 24;
        QTest::newRow("23") << 23 << 24;
        // The switch lies between 23 and 24: with 24 tables a grid of 24 cells would have no free
        // one left, so it grows to 24 + 4 = 28.
        QTest::newRow("24") << 24 << 28;
        QTest::newRow("30") << 30 << 34;
    }
    void layoutCells() {
        QFETCH(int, tables);
        QFETCH(int, cells);
        QCOMPARE(StoreTableLayoutConfigScreen::cellCount(tables), cells);
    }

    void listSearches() {
        const QList<PosArea> areas{area("1", "Main Hall"), area("2", "Sân vườn"), area("3", "hall b")};
        QStringList found;
        // The search text is trimmed and lower-cased before the call, and filter ignores the case
        // of the names: "hall" finds both "Main Hall" and "hall b".
        for (const PosArea &a : AreasListScreen::filter(areas, QStringLiteral(" HALL ").trimmed().toLower()))
            found << a.areaId;
        QCOMPARE(found, (QStringList{"1", "3"}));
        QVERIFY(AreasListScreen::filter(areas, "quầy").isEmpty());
        // A search that is part of an area's name lists that area's tables.
        const QList<PosTableWithArea> tables{row("Bàn 1", "1", "Tầng trệt"), row("Bàn 2", "2", "Sân vườn"),
                                             row("Sân 1", "2", "Sân vườn")};
        // No table name contains "vườn"; both hits come from the area name.
        QCOMPARE(AllTablesScreen::filter(tables, "vườn").size(), 2);
        // Here it is the other way round: two table names match and no area name does.
        QCOMPARE(AllTablesScreen::filter(tables, "bàn").size(), 2);
        QCOMPARE(AllTablesScreen::filter(tables, "xyz").size(), 0);
    }

    // The table editor's area: by id; by name only without an id; none for an area that is gone.
    void tableEditorArea_data() {
        QTest::addColumn<QString>("areaId");
        QTest::addColumn<QString>("areaName");
        QTest::addColumn<QString>("preselected"); // "-": none
        // Areas "a" and "b" have the same name, so a lookup by name would stop at "a". Only the id
        // can lead to "b".
        QTest::newRow("second of two alike") << "b"
                                             << "Tầng 1"
                                             << "b";
        QTest::newRow("first of two alike") << "a"
                                            << "Tầng 1"
                                            << "a";
        QTest::newRow("no id, by name") << ""
                                        << "Sân vườn"
                                        << "c";
        // The name still matches two areas, but an id that is not found must not fall back to the
        // name, or the table would silently change area.
        QTest::newRow("area gone") << "z"
                                   << "Tầng 1"
                                   << "-";
        QTest::newRow("no id, unknown name") << ""
                                             << "Mái hiên"
                                             << "-";
    }
    void tableEditorArea() {
        QFETCH(QString, areaId);
        QFETCH(QString, areaName);
        QFETCH(QString, preselected);
        const QList<PosArea> areas{area("a", "Tầng 1"), area("b", "Tầng 1"), area("c", "Sân vườn")};
        QCOMPARE(EditTableScreen::preselectedArea(row("t", areaId, areaName), areas).value_or("-"), preselected);
    }

    void taxRates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("rate"); // -1: refused
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("hundred") << "100" << 100.0;
        // A comma is accepted as the decimal mark.
        QTest::newRow("comma") << "7,5" << 7.5;
        QTest::newRow("percent sign and blanks") << " 8 % " << 8.0;
        QTest::newRow("trailing point") << "7." << 7.0;
        QTest::newRow("above") << "100.5" << 100.5; // a number: the range check refuses it
        QTest::newRow("two points") << "1.2.3" << -1.0;
        QTest::newRow("lone point") << "." << -1.0;
        QTest::newRow("empty") << "" << -1.0;
        // An ordinary number conversion would read this as 100; exponents are refused here.
        QTest::newRow("letters") << "1e2" << -1.0;
        QTest::newRow("negative") << "-5" << -1.0;
    }
    void taxRates() {
        QFETCH(QString, text);
        QFETCH(double, rate);
        QCOMPARE(TaxManagementScreen::parseRatePercent(text).value_or(-1.0), rate);
    }

    void taxRateShown_data() {
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 10.0 << "10";
        QTest::newRow("one decimal") << 7.5 << "7.5";
        // At most one decimal is shown, so the text can lose precision: 12.345 becomes "12.3",
        // which reads back as 12.3. A whole rate shows no decimal at all.
        QTest::newRow("rounded") << 12.345 << "12.3";
        QTest::newRow("zero") << 0.0 << "0";
    }
    void taxRateShown() {
        QFETCH(double, rate);
        QFETCH(QString, text);
        QCOMPARE(TaxManagementScreen::formatRateInput(rate), text);
    }
};

QEV_TEST_CLASS(StoreSetupRulesTest)

#include "test_store_setup_rules.moc"
