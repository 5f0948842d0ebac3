/*
 * Checks the text and selection rules of the phone panes on values built in memory, with no app or
 * widget. The helpers at the top build products, menu items and order lines with only the fields
 * the rules need. Slots ending in _data supply rows that the slot of the same name fetches by
 * column name and type, so both must change together. Product rules return catalog entries, which
 * namesOf() turns into names for readable comparisons, while the order search is compared by
 * index.
 */
#include "test_registry.h"

#include "features/pos/presentation/widgets/mobile_list_rules.h"

#include <QTest>

using namespace qev;

namespace {

// The code is always "SP" plus the id, so id 3 gets SP3, which the search test relies on. All
// units share one name and price, and units = 0 leaves the product without any.
PosProduct product(const QString &id, const QString &name, const QString &category = QString(), int units = 1,
                   double price = 25000) {
    PosProduct p;
    p.productId = id;
    p.productName = name;
    p.productCode = QStringLiteral("SP") + id;
    p.categoryId = category;
    for (int i = 0; i < units; ++i) {
        PosProductUnit unit;
        unit.productUnitId = QString::number(i);
        unit.unitName = QStringLiteral("U");
        unit.price = Money::fromAmount(price);
        p.units.append(unit);
    }
    return p;
}

// The default type "2" marks an item whose id is a product id; the tests pass "1" or a category
// word when the id names a category.
PosFavouriteItem item(const QString &id, const QString &type = QStringLiteral("2")) {
    PosFavouriteItem i;
    i.itemId = id;
    i.itemType = type;
    return i;
}

// Entries must come from the same catalog that is passed here, as they mean nothing in another
// one.
QStringList namesOf(const QList<int> &entries, const posgrid::CatalogIndex &catalog) {
    QStringList names;
    for (const int entry : entries) names << catalog.product(entry).productName;
    return names;
}

PosOrderItem line(const QString &name, const QString &unit, int quantity, const QString &code = QString()) {
    PosOrderItem l;
    l.productName = name;
    l.unitName = unit;
    l.productCode = code;
    l.quantity = quantity;
    l.unitPrice = 10000;
    return l;
}

} // namespace

// The figures of the phone-wide panes: row labels, the products a menu stands for, and which
// order lines a search shows (by their index in the whole order).
class MobileListRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trailingLabel_data() {
        QTest::addColumn<int>("units");
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("expected");
        // With 0 units the price is never stored, so the dash comes from the missing unit and not
        // from a price of 0.
        QTest::newRow("no unit") << 0 << 0.0 << "—";
        QTest::newRow("one unit, grouped, no currency") << 1 << 1234567.0 << "1.234.567";
        // A price of zero is a real price and must not fall back to the dash.
        QTest::newRow("one unit at 0") << 1 << 0.0 << "0";
        // From two units on the label counts them instead of showing a price, even though both
        // cost 30000 here.
        QTest::newRow("two units") << 2 << 30000.0 << "2 giá";
        QTest::newRow("three units") << 3 << 30000.0 << "3 giá";
    }
    void trailingLabel() {
        QFETCH(int, units);
        QFETCH(double, price);
        QFETCH(QString, expected);
        QCOMPARE(mobilepos::productTrailingLabel(product("1", "Trà", {}, units, price)), expected);
    }

    // The menu's products: listed ones in their order, then its categories' in catalog order,
    // each product once, and no limit.
    void menuProducts_data() {
        QTest::addColumn<QList<PosFavouriteItem>>("items");
        QTest::addColumn<QStringList>("expected");
        // The items run 3, 1 while the catalog runs 1, 2, 3, so the result shows that the menu's
        // own order wins.
        QTest::newRow("listed in their order")
            << QList<PosFavouriteItem>{item("3"), item("1")} << QStringList{"Cam ép", "Bạc xỉu"};
        QTest::newRow("a product listed twice shows once")
            << QList<PosFavouriteItem>{item("1"), item("3"), item("1")} << QStringList{"Bạc xỉu", "Cam ép"};
        // Product 2 is listed first and takes the first place. Its category then offers 1 and 2 in
        // catalog order, and only 1 is new, which gives 2, 1.
        QTest::newRow("a listed product of a listed category shows once")
            << QList<PosFavouriteItem>{item("2"), item("cafe", "1")} << QStringList{"Cà phê sữa", "Bạc xỉu"};
        // The kind is matched without regard to letter case or surrounding blanks, and means the
        // same as "1" and "category" in the other rows.
        QTest::newRow("category item kinds")
            << QList<PosFavouriteItem>{item("cafe", " Product_Category ")} << QStringList{"Bạc xỉu", "Cà phê sữa"};
        QTest::newRow("an item naming no loaded product is skipped")
            << QList<PosFavouriteItem>{item("999"), item("3")} << QStringList{"Cam ép"};
        QTest::newRow("a category without id adds nothing")
            << QList<PosFavouriteItem>{item("", "category")} << QStringList{};
        QTest::newRow("no items") << QList<PosFavouriteItem>{} << QStringList{};
    }
    void menuProducts() {
        QFETCH(QList<PosFavouriteItem>, items);
        QFETCH(QStringList, expected);
        const posgrid::CatalogIndex catalog(
            {product("1", "Bạc xỉu", "cafe"), product("2", "Cà phê sữa", "cafe"), product("3", "Cam ép", "juice")});
        QCOMPARE(namesOf(mobilepos::favouriteMenuProducts(items, catalog), catalog), expected);
    }

    // A menu of 40 products through its category lists them all; sorted by name (letter case
    // counts) and narrowed by name or code.
    void menuRowsAreUnlimitedSortedAndFiltered() {
        QList<PosProduct> products;
        // Added from 40 down to 1, so catalog order is the reverse of name order and only sorting
        // can give the expected rows. The number is padded to two digits (3 becomes "Món 03"),
        // which makes text order equal number order.
        for (int i = 40; i >= 1; --i)
            products << product(QString::number(i), QStringLiteral("Món %1").arg(i, 2, 10, QLatin1Char('0')), "c");
        // "bánh" has no category and stays out of the menu, while "Bánh" is in "c". The 40
        // numbered products plus that one make the 41 rows expected below.
        products << product("a", "bánh") << product("b", "Bánh", "c");
        const posgrid::CatalogIndex catalog(products);
        const QList<int> menu = mobilepos::favouriteMenuProducts({item("c", "category")}, catalog);
        const QList<int> rows = mobilepos::productListRows(menu, catalog, QString());
        QCOMPARE(rows.size(), qsizetype(41));
        QCOMPARE(catalog.product(rows.first()).productName, QString("Bánh"));
        QCOMPARE(catalog.product(rows.at(1)).productName, QString("Món 01"));
        QCOMPARE(catalog.product(rows.last()).productName, QString("Món 40"));
        // Matches by code, ignoring case: SP3 and SP30 to SP39 contain "sp3", which makes 11 rows.
        // SP13 does not, and the names play no part.
        QCOMPARE(namesOf(mobilepos::productListRows(menu, catalog, "sp3"), catalog),
                 QStringList({"Món 03", "Món 30", "Món 31", "Món 32", "Món 33", "Món 34", "Món 35", "Món 36", "Món 37",
                              "Món 38", "Món 39"}));
        QVERIFY(mobilepos::productListRows(menu, catalog, "không có").isEmpty());
    }

    // Indexes of the lines a search shows, in the whole order.
    void orderSearch_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("empty shows all") << "" << QList<int>{0, 1, 2, 3};
        QTest::newRow("blank shows all") << "   " << QList<int>{0, 1, 2, 3};
        // Trimmed and compared without case, the query is found in "Trà đào" at 1 and "Trà sữa" at
        // 3. Ignoring case has to work for accented letters too.
        QTest::newRow("name, any case, trimmed") << "  TRÀ " << QList<int>{1, 3};
        QTest::newRow("unit name") << "lớn" << QList<int>{2};
        // A fragment is enough: "cf0" is in CF01 and CF02, at 0 and 2.
        QTest::newRow("part of the code") << "cf0" << QList<int>{0, 2};
        QTest::newRow("nothing") << "bánh" << QList<int>{};
    }
    void orderSearch() {
        QFETCH(QString, query);
        QFETCH(QList<int>, expected);
        const QList<PosOrderItem> lines{line("Bạc xỉu", "Nhỏ", 1, "CF01"), line("Trà đào", "Ly", 2, "TD01"),
                                        line("Cà phê", "Lớn", 1, "CF02"), line("Trà sữa", "", 3)};
        // The results are positions in the full list, not among the matches, so a filtered row
        // still leads back to its own order line.
        QCOMPARE(mobilepos::matchingOrderLines(lines, query), expected);
    }

    void lineTexts_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("unitQuantity");
        QTest::addColumn<QString>("toppings");
        QTest::addColumn<QString>("sheetSubtitle");
        // Options read "group: name" and are joined by commas. The sheet subtitle is the unit
        // alone when there is one, leaving the options out.
        QTest::newRow("unit L") << "L"
                                << "Đá"
                                << "L x 2"
                                << "Đá: Ít, Thêm: Trân châu"
                                << "L";
        QTest::newRow("unit with blanks") << "  L "
                                          << "Đá"
                                          << "L x 2"
                                          << "Đá: Ít, Thêm: Trân châu"
                                          << "L";
        // Without a unit the quantity label starts at "x", and the subtitle falls back to the
        // options text. An empty group still keeps its colon, giving ": Ít".
        QTest::newRow("no unit, option without group") << ""
                                                       << ""
                                                       << "x 2"
                                                       << ": Ít, Thêm: Trân châu"
                                                       << ": Ít, Thêm: Trân châu";
    }
    void lineTexts() {
        QFETCH(QString, unit);
        QFETCH(QString, group);
        QFETCH(QString, unitQuantity);
        QFETCH(QString, toppings);
        QFETCH(QString, sheetSubtitle);
        PosOrderItem l = line("Trà", unit, 2);
        // The second option costs 5000, yet no expected text shows an amount.
        l.toppings = {PosToppingOption{"1", group, "Ít", 0}, PosToppingOption{"2", "Thêm", "Trân châu", 5000}};
        QCOMPARE(mobilepos::unitQuantityLabel(l), unitQuantity);
        QCOMPARE(mobilepos::orderLineToppingsText(l), toppings);
        QCOMPARE(mobilepos::mobileOrderItemSubtitle(l), sheetSubtitle);
    }

    // Without unit and toppings the sheet shows no subtitle at all, never the default text.
    void sheetSubtitleWithoutOptions() {
        QCOMPARE(mobilepos::mobileOrderItemSubtitle(line("Trà", "", 1)), QString());
        // A unit made only of blanks counts as no unit, so the label has no leading space.
        QCOMPARE(mobilepos::unitQuantityLabel(line("Trà", "  ", 1)), QString("x 1"));
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in this .cpp file; without
// it the class's meta-object code would be missing at link time.
QEV_TEST_CLASS(MobileListRulesTest)

#include "test_mobile_list_rules.moc"
