/*
 * Checks the sale screen's layout and text rules as plain function calls, with no window or back
 * office. The small builders make products, units and favourite items with only the fields a rule
 * reads, and the catalog rules return indices into a product list, which are turned into short
 * texts so that a failed row shows the whole grid. Menu rules are checked in two stages, first the
 * fixed slots and then the cells left after a search, because the second works on the result of
 * the first. Each slot ending in _data supplies the rows for the test of the same name.
 */
#include "features/pos/presentation/widgets/product_grid_layout.h"
#include "features/pos/presentation/widgets/table_pos_layout_rules.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

namespace {

PosProductUnit unit(const QString &id, const QString &name, double price, bool isDefault = false) {
    PosProductUnit u;
    u.productUnitId = id;
    u.unitName = name;
    u.price = Money::fromAmount(price);
    u.isDefault = isDefault;
    return u;
}

// The product has no units; a test that needs a price sets them itself. An empty category or code
// stands for a product without one.
PosProduct product(const QString &id, const QString &name, const QString &category = QString(),
                   const QString &code = QString()) {
    PosProduct p;
    p.productId = id;
    p.productName = name;
    p.categoryId = category;
    p.productCode = code;
    return p;
}

// The default type "2" is looked up as a product id, while "1", "category" and "product_category"
// name a category whose products are filled in.
PosFavouriteItem item(const QString &id, qint64 position, const QString &type = QStringLiteral("2")) {
    PosFavouriteItem i;
    i.itemId = id;
    i.itemType = type;
    i.position = position;
    return i;
}

// "0:A 3:B" for the filled slots or cells, with the count: "31 | 0:A 3:B".
QString describe(const QList<int> &entries, const posgrid::CatalogIndex &catalog) {
    // Entries are indices into the catalog, not product ids. Empty slots are left out of the text
    // but still counted, so gaps show in the numbers: "31 | 0:A 3:B" has 29 empty slots.
    QStringList filled;
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i) != posgrid::kEmptySlot)
            filled << QStringLiteral("%1:%2").arg(i).arg(catalog.product(entries.at(i)).productName);
    // The separator is written even when nothing is filled, so an empty grid of 25 reads "25 | "
    // with its trailing space, and expected texts must keep that space.
    return QString::number(entries.size()) + QStringLiteral(" | ") + filled.join(QLatin1Char(' '));
}

} // namespace

// The figures of the sale screen's desktop and tablet forms: panel widths, table columns, the
// catalog's slots and cells, the tiles' initials and prices, and the panel's texts.
class TablePosRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows fit 32% of a tablet window and 25% of a desktop one, held within limits: 800 would
    // give 256 and is raised to 300, 1300 would give 325 and is raised to 420, 2400 would give 600
    // and is cut to 560. For 1199 the share is 383.68 and 383 is expected, not 384.
    void panelWidth_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<int>("expected");
        QTest::newRow("tablet 1000") << 1000 << 320;
        QTest::newRow("tablet 800 at the minimum") << 800 << 300;
        QTest::newRow("tablet 1199 at the maximum") << 1199 << 383;
        QTest::newRow("desktop 1300 at the minimum") << 1300 << 420;
        QTest::newRow("desktop 1920") << 1920 << 480;
        QTest::newRow("desktop 2400 at the maximum") << 2400 << 560;
    }
    void panelWidth() {
        QFETCH(int, windowWidth);
        QFETCH(int, expected);
        QCOMPARE(tablepos::orderPanelWidth(windowWidth, widthClassFor(windowWidth)), expected);
    }

    // The desktop rows fit one column for each full 235 pixels, kept between 4 and 6: 1409 still
    // holds 5 and 1410 is the first width with 6. On a tablet the width plays no part.
    void tableColumns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("widthClass");
        QTest::addColumn<int>("expected");
        const int desktop = int(WidthClass::desktop), tablet = int(WidthClass::tablet);
        QTest::newRow("940") << 940 << desktop << 4;
        QTest::newRow("1409") << 1409 << desktop << 5;
        QTest::newRow("1410") << 1410 << desktop << 6;
        QTest::newRow("2500 at most 6") << 2500 << desktop << 6;
        QTest::newRow("700 at least 4") << 700 << desktop << 4;
        QTest::newRow("tablet always 5") << 300 << tablet << 5;
        QTest::newRow("tablet wide") << 1400 << tablet << 5;
    }
    void tableColumns() {
        QFETCH(int, width);
        QFETCH(int, widthClass);
        QFETCH(int, expected);
        QCOMPARE(tablepos::tableGridColumns(width, WidthClass(widthClass)), expected);
    }

    void menuSlots_data() {
        QTest::addColumn<QList<PosFavouriteItem>>("items");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("slotsShown");
        QTest::addColumn<QString>("cellsShown");
        const QList<PosFavouriteItem> spread{item("a", 0), item("b", 3), item("c", 30)};
        // The slots reach the highest position, 30, so there are 31 of them; the cells are then
        // padded to full rows of five, which makes 35. With lower positions the menu still has 25
        // slots.
        QTest::newRow("positions 0, 3, 30") << spread << ""
                                            << "31 | 0:Alpha 3:Bravo 30:Charlie"
                                            << "35 | 0:Alpha 3:Bravo 30:Charlie";
        QTest::newRow("a later item of the same position wins")
            << QList<PosFavouriteItem>{item("a", 2), item("b", 2)} << ""
            << "25 | 2:Bravo"
            << "25 | 2:Bravo";
        // The category's own position, 1, is not used: its three products start at slot 0, sorted
        // by name although the catalog lists Echo first.
        QTest::newRow("a category fills from slot 0 by name")
            << QList<PosFavouriteItem>{item("drinks", 1, "category")} << ""
            << "25 | 0:Alpha 1:Charlie 2:Echo"
            << "25 | 0:Alpha 1:Charlie 2:Echo";
        // Alpha and Charlie already have slots of their own, so only Echo is left to fill the
        // first free one, slot 2. The type is written with spaces and capitals to show that
        // neither matters.
        QTest::newRow("placed products are not shown twice")
            << QList<PosFavouriteItem>{item("a", 0), item("c", 1), item("drinks", 2, " Product_Category ")} << ""
            << "25 | 0:Alpha 1:Charlie 2:Echo"
            << "25 | 0:Alpha 1:Charlie 2:Echo";
        // Slot 0 stays empty and Bravo stays in slot 1: items keep the place they were given and
        // do not move up to close a gap.
        QTest::newRow("an unknown id leaves its slot empty")
            << QList<PosFavouriteItem>{item("discount-9", 0), item("b", 1, "item")} << ""
            << "25 | 1:Bravo"
            << "25 | 1:Bravo";
        QTest::newRow("any other type is looked up as a product")
            << QList<PosFavouriteItem>{item("d", 4, "combo")} << ""
            << "25 | 4:Delta"
            << "25 | 4:Delta";
        QTest::newRow("a negative position is dropped") << QList<PosFavouriteItem>{item("a", -1), item("b", 0)} << ""
                                                        << "25 | 0:Bravo"
                                                        << "25 | 0:Bravo";
        // The position does not fit a 32-bit int, and taken as it is it would ask for billions of
        // slots. The item is dropped and the size stays at 25.
        QTest::newRow("a garbled position is dropped")
            << QList<PosFavouriteItem>{item("a", 9'000'000'000LL), item("b", 0)} << ""
            << "25 | 0:Bravo"
            << "25 | 0:Bravo";
        QTest::newRow("a menu without items") << QList<PosFavouriteItem>{} << ""
                                              << "25 | "
                                              << "25 | ";
        // A search closes the gaps: Alpha, Charlie and Delta contain "l" and move from slots 7, 12
        // and 20 to cells 0, 1 and 2, padded to one row of five. The slots themselves are the same
        // with or without a query.
        QTest::newRow("three matches fill one row")
            << QList<PosFavouriteItem>{item("a", 7), item("b", 2), item("c", 12), item("d", 20)} << "l"
            << "25 | 2:Bravo 7:Alpha 12:Charlie 20:Delta"
            << "5 | 0:Alpha 1:Charlie 2:Delta";
        QTest::newRow("no match") << spread << "zulu"
                                  << "31 | 0:Alpha 3:Bravo 30:Charlie"
                                  << "0 | ";
    }
    void menuSlots() {
        QFETCH(QList<PosFavouriteItem>, items);
        QFETCH(QString, query);
        QFETCH(QString, slotsShown);
        QFETCH(QString, cellsShown);
        // Two products share the category "drinks"; "Echo" is in it too, "Delta" and "Bravo" are
        // not. The catalog comes in an order other than by name.
        const posgrid::CatalogIndex catalog({product("e", "Echo", "drinks"), product("c", "Charlie", "drinks"),
                                             product("a", "Alpha", "drinks"), product("b", "Bravo"),
                                             product("d", "Delta", "cakes")});
        const QList<int> menu = posgrid::favouriteMenuSlots(items, catalog);
        QCOMPARE(describe(menu, catalog), slotsShown);
        const posgrid::GridCells cells = posgrid::favouriteMenuCells(menu, catalog, query);
        QCOMPARE(describe(cells.entries, catalog), cellsShown);
        // Only a grid of no cells starts with "0 |". A menu without items has 25 empty cells, so
        // it must not be reported as a search that found nothing.
        QCOMPARE(cells.noMatch, cellsShown.startsWith("0 |"));
    }

    // At most 25 category products, and never a slot more.
    void categoryNeverAddsSlots() {
        // The numbers are padded to two digits so that name order equals number order; without it
        // "P10" would sort before "P2" and the last product kept would not be P24.
        QList<PosProduct> products;
        for (int i = 0; i < 40; ++i)
            products << product(QString::number(i), QStringLiteral("P%1").arg(i, 2, 10, QChar('0')), "x");
        const posgrid::CatalogIndex catalog(products);
        const QList<int> menu = posgrid::favouriteMenuSlots({item("x", 0, "1")}, catalog);
        QCOMPARE(menu.size(), 25);
        QVERIFY(!menu.contains(posgrid::kEmptySlot));
        QCOMPARE(catalog.product(menu.last()).productName, QString("P24"));
    }

    // One product per id, the last of it, whether asked by id or listed by name.
    void catalogKeepsTheLastProductOfAnId() {
        // Id "b" stands at 0, 2 and 4, and 4 is the one that counts. Indices refer to the list as
        // passed in, so dropping the earlier ones does not shift the others: "c" is still 3.
        const posgrid::CatalogIndex catalog({product("b", "Old"), product("a", "Alpha"), product("b", "New"),
                                             product("c", "Charlie"), product("b", "Newest")});
        QCOMPARE(catalog.indexOf("b"), 4);
        QCOMPARE(catalog.indexOf("a"), 1);
        QCOMPARE(catalog.indexOf("c"), 3);
        QCOMPARE(catalog.indexOf("bb"), -1);
        QCOMPARE(catalog.indexOf(""), -1);
        // Here the numbers before the names are ranks in the sorted list, not catalog indices. "b"
        // is sorted under its last name, "Newest", hence after Charlie.
        QCOMPARE(describe(catalog.sortedByName(), catalog), QString("3 | 0:Alpha 1:Charlie 2:Newest"));
    }

    void allProducts_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("noMatch");
        // Names are compared by character code, not by the rules of a language: capitals come
        // before small letters, so "bạc xỉu" follows "Zebra".
        QTest::newRow("everything, by code units")
            << "" << QStringList{"Bánh flan", "Cà phê", "Zebra", "bạc xỉu"} << false;
        QTest::newRow("by name, any case") << "cà" << QStringList{"Cà phê"} << false;
        // Codes are matched without regard to case, but the result is still in name order: "Bánh
        // flan" with SP-02 comes before "Zebra" with SP-01.
        QTest::newRow("by code") << "sp-0" << QStringList{"Bánh flan", "Zebra"} << false;
        QTest::newRow("no accent folding") << "ca phe" << QStringList{} << true;
        // Name and code are searched separately. Joined, "zebra" and "sp-01" would contain "rasp"
        // and give a false match.
        QTest::newRow("not across a name and its code") << "rasp" << QStringList{} << true;
    }
    void allProducts() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QFETCH(bool, noMatch);
        // Product "3" is in the list twice and must be shown once, also when there is no query.
        const posgrid::CatalogIndex catalog({product("1", "bạc xỉu", "", "CF"), product("2", "Zebra", "", "SP-01"),
                                             product("3", "Cà phê", "", "CF2"), product("4", "Bánh flan", "", "SP-02"),
                                             product("3", "Cà phê", "", "CF2")});
        // The query is passed in lower case, as a caller has to prepare it; the names and codes
        // are compared without case on the other side.
        const posgrid::GridCells cells = posgrid::allProductsCells(catalog, query.toLower());
        QStringList names;
        for (int entry : cells.entries) names << catalog.product(entry).productName;
        QCOMPARE(names, expected);
        QCOMPARE(cells.noMatch, noMatch);
    }

    // Two texts are checked for each product: the initials of up to two characters and the single
    // one on a tile. A code goes before the name and gives its first two characters, while a name
    // gives the first letter of its first two words, so "Trà" alone gives just "T".
    void initials_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("initials");
        QTest::addColumn<QString>("tile");
        QTest::newRow("code a") << "a"
                                << "Trà"
                                << "A"
                                << "A";
        QTest::newRow("code ab12") << "ab12"
                                   << "Trà"
                                   << "AB"
                                   << "A";
        QTest::newRow("two words") << ""
                                   << "cà phê sữa"
                                   << "CP"
                                   << "C";
        QTest::newRow("one word") << ""
                                  << "Trà"
                                  << "T"
                                  << "T";
        // Only the tile has a fallback letter; the initials stay empty.
        QTest::newRow("neither") << ""
                                 << ""
                                 << ""
                                 << "P";
        // The letter and its accent are two code points here, and cutting after the first would
        // lose the accent. The literal is split because the "a" that follows is a hex digit and
        // would otherwise be read as part of the escape.
        QTest::newRow("a letter with its mark stays whole")
            << ""
            << QString::fromUtf8("c\xcc\x80"
                                 "a phe")
            << QString::fromUtf8("C\xcc\x80P") << QString::fromUtf8("C\xcc\x80");
        // This character takes two UTF-16 units, so taking one QChar would leave half of it. It
        // counts as one character, which is why the initials also hold the "X".
        QTest::newRow("a surrogate pair stays whole")
            << QString::fromUtf8("\xf0\x9f\x8d\xb5x") << "Trà" << QString::fromUtf8("\xf0\x9f\x8d\xb5X")
            << QString::fromUtf8("\xf0\x9f\x8d\xb5");
    }
    void initials() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, initials);
        QFETCH(QString, tile);
        const PosProduct p = product("1", name, "", code);
        QCOMPARE(p.displayInitials(), initials);
        QCOMPARE(posgrid::tileInitial(p), tile);
    }

    void tilePrice_data() {
        QTest::addColumn<QList<PosProductUnit>>("units");
        QTest::addColumn<double>("expected");
        QTest::newRow("no units") << QList<PosProductUnit>{} << 0.0;
        // The default unit stands second, so taking the first unit regardless would give 20000 and
        // fail.
        QTest::newRow("the default unit")
            << QList<PosProductUnit>{unit("1", "S", 20000), unit("2", "L", 25000, true)} << 25000.0;
        QTest::newRow("else the first") << QList<PosProductUnit>{unit("1", "S", 20000), unit("2", "L", 25000)}
                                        << 20000.0;
    }
    void tilePrice() {
        QFETCH(QList<PosProductUnit>, units);
        QFETCH(double, expected);
        PosProduct p = product("1", "x");
        p.units = units;
        QCOMPARE(posgrid::tilePrice(p).toDouble(), expected);
    }

    void lineSubtitle_data() {
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<QList<PosToppingOption>>("toppings");
        QTest::addColumn<QString>("expected");
        // Three kinds of topping: with a group and a name it reads "Đá: Ít", without a group just
        // the name, and with both blank it is left out, separator included. The price of 5000 is
        // not shown.
        QTest::newRow("size and toppings")
            << "L" << QList<PosToppingOption>{{"1", "Đá", "Ít", 0}, {"2", "", "Trân châu", 5000}, {"3", " ", " ", 0}}
            << "Size L • Đá: Ít, Trân châu";
        // A blank unit name drops the "Size" part and the bullet, and a topping without a name
        // shows its group with no colon.
        QTest::newRow("group only") << " " << QList<PosToppingOption>{{"1", "Đá", "", 0}} << "Đá";
        QTest::newRow("nothing") << "  " << QList<PosToppingOption>{} << "";
    }
    void lineSubtitle() {
        QFETCH(QString, unitName);
        QFETCH(QList<PosToppingOption>, toppings);
        QFETCH(QString, expected);
        PosOrderItem line;
        line.unitName = unitName;
        line.toppings = toppings;
        QCOMPARE(tablepos::orderLineSubtitle(line), expected);
    }

    void panelTexts() {
        // A surcharge given as an amount hides the percentage, even though 5 is passed too; the
        // percentage shows only when the amount is 0.
        QCOMPARE(tablepos::surchargeLabel(20000, 5), QString("Phụ thu"));
        QCOMPARE(tablepos::surchargeLabel(0, 2.5), QString("Phụ thu (2.5%)"));
        QCOMPARE(tablepos::surchargeLabel(0, 10), QString("Phụ thu (10%)"));
        QCOMPARE(tablepos::customerLabel(std::nullopt), QString("Khách lẻ"));
        QCOMPARE(tablepos::customerLabel(PosCustomer{"5", "", "090"}), QString("Khach le"));
        QCOMPARE(tablepos::customerLabel(PosCustomer{"5", "Lan", "090"}), QString("Lan"));
        // The discount's type is read without regard to case, and whole percentages have no
        // decimals: "10%", not "10.0%".
        QCOMPARE(tablepos::discountSubtitle(PosDiscount{"1", "a", 10, "PERCENT"}), QString("10%"));
        QCOMPARE(tablepos::discountSubtitle(PosDiscount{"1", "a", 12.5, "percent"}), QString("12.5%"));
        // An amount has a dot between thousands and a no-break space before the currency sign,
        // written as bytes because it looks like an ordinary space in the source.
        QCOMPARE(tablepos::discountSubtitle(PosDiscount{"1", "a", 5000, "AMOUNT"}),
                 QString::fromUtf8("5.000\xc2\xa0đ"));
    }

    // With tables in use the menu needs a chosen table or at least one line; either is enough. A
    // store without tables has it enabled even for an empty order.
    void orderMenuEnabled_data() {
        QTest::addColumn<bool>("tables");
        QTest::addColumn<bool>("hasTable");
        QTest::addColumn<bool>("hasLines");
        QTest::addColumn<bool>("expected");
        QTest::newRow("tables, nothing chosen") << true << false << false << false;
        QTest::newRow("tables, a table") << true << true << false << true;
        QTest::newRow("tables, lines without a table") << true << false << true << true;
        QTest::newRow("no tables") << false << false << false << true;
    }
    void orderMenuEnabled() {
        QFETCH(bool, tables);
        QFETCH(bool, hasTable);
        QFETCH(bool, hasLines);
        QFETCH(bool, expected);
        QCOMPARE(tablepos::orderMenuEnabled(tables, hasTable, hasLines), expected);
    }
};

QEV_TEST_CLASS(TablePosRulesTest)
#include "test_table_pos_rules.moc"
