/*
 * Feeds small JSON rows to the readers of products, orders, toppings, customers and other small
 * records, and checks what comes out, including defaults, key priority and bad input. In the
 * table-driven tests a row is parsed first, then flattened to one text with '|' between the
 * fields, and that text is compared with the expected one. The describe() overloads do the
 * flattening for products and order lines, so a single comparison covers field values, list order
 * and absent values. The other tests build records directly and check computed values such as
 * initials, line totals and options text. The tests share no state, so they can run in any order.
 */
#include "core/utils/json_readers.h"
#include "features/floor_plan/domain/models/pos_area.h"
#include "features/floor_plan/domain/models/pos_table.h"
#include "features/pos/domain/models/pos_customer.h"
#include "features/pos/domain/models/pos_discount.h"
#include "features/pos/domain/models/pos_favourite.h"
#include "features/pos/domain/models/pos_favourite_item.h"
#include "features/pos/domain/models/pos_order_details.h"
#include "features/pos/domain/models/pos_product.h"
#include "pos_test_json.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace qev;

using postest::obj;

namespace {
// Fifteen significant digits keep a quantity or percentage readable: 2.9 prints as 2.9, without
// the binary noise that 17 digits would show. The Money overload prints whole dong instead.
QString num(double d) { return QString::number(d, 'g', 15); }
QString num(Money m) { return QString::number(m.dong()); }
QString opt(const std::optional<QString> &v) { return v ? *v : QStringLiteral("<none>"); }

// Seven fields in a fixed order, so an expected text always has six bars outside the lists. A new
// field here shifts the expected text of each product row.
QString describe(const PosProduct &p) {
    QStringList units;
    // The multi-argument arg() fills its places in one pass, so a '%1' inside a unit name would
    // stay as it is instead of being replaced by a later value.
    for (const auto &u : p.units)
        units << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(u.productUnitId, u.unitName, num(u.price), opt(u.barcode), u.isDefault ? "D" : "-");
    QStringList toppings;
    for (const auto &t : p.toppings) {
        QStringList options;
        for (const auto &o : t.options)
            options << QStringLiteral("%1:%2/%3:%4").arg(o.id, o.toppingName, o.toppingOptionName, num(o.price));
        toppings << t.toppingName + "(" + options.join(',') + ")";
    }
    return QStringList{p.productId,
                       p.productCode,
                       p.productName,
                       p.categoryId,
                       opt(p.imageUrl),
                       "[" + units.join(';') + "]",
                       "[" + toppings.join(';') + "]"}
        .join('|');
}

// Twelve fields in a fixed order. discountIds comes last, which is why expected texts without
// discount ids end in a bar. The note is printed untrimmed, so blanks kept by the reader show up.
QString describe(const PosOrderItem &i) {
    QStringList toppings;
    for (const auto &t : i.toppings)
        toppings << QStringLiteral("%1:%2/%3:%4").arg(t.id, t.toppingName, t.toppingOptionName, num(t.price));
    return QStringList{i.productId,
                       i.productName,
                       i.productCode,
                       i.productType,
                       i.unitName,
                       num(i.unitPrice),
                       opt(i.productUnitId),
                       QString::number(i.quantity),
                       "[" + toppings.join(',') + "]",
                       opt(i.note),
                       num(i.discountAmount),
                       i.discountIds.join(',')}
        .join('|');
}
} // namespace

// Qt Test calls a slot named x_data before x, then runs x once for each row it added. QFETCH finds
// a column by its name and type, so both must match the addColumn call.
class PosRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void productReader_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty row") << obj("{}") << "||||<none>|[]|[]";
        // The first unit's text price '25000.00' reads as 25000. The second has no price, so
        // retail_price gives 32000, and its numeric barcode becomes text. The entry 'junk' is not
        // an object and is skipped, while the last unit stays, with a null price and an unreadable
        // retail price giving 0. The null image_url is passed over for the trimmed avatar.
        QTest::newRow("numeric id, text price, retail price fallback, nulls")
            << obj("{'product_id':101,'product_code':'CF01','product_name':'Cà phê sữa','product_category_id':7,"
                   "'image_url':null,'avatar':'  /img/cf.png ',"
                   "'product_unit_products':[{'product_unit_id':11,'unit_name':'Nhỏ','price':'25000.00','default_unit':'0'},"
                   "{'product_unit_id':'12','unit_name':'Lớn','retail_price':32000,'barcode':893,'default_unit':1},"
                   "'junk',{'price':null,'retail_price':'abc'}]}")
            << "101|CF01|Cà phê sữa|7|/img/cf.png|[11:Nhỏ:25000:<none>:-;12:Lớn:32000:893:D;::0:<none>:-]|[]";
        // A null key does not end the search: the category comes from product_category_id, ahead
        // of category_id. For the image, null, blank and empty values are passed over until
        // 'x.jpg', which comes before product_image.
        QTest::newRow("category key order and blank images skipped")
            << obj("{'default_product_category_id':null,'product_category_id':'3','category_id':'9',"
                   "'image_url':'  ','avatar':'','image':'x.jpg','product_image':'y.jpg'}")
            << "|||3|x.jpg|[]|[]";
        // The fallback to retail_price depends on whether price is there, not on whether it can be
        // read: 'n/a' gives 0, not 5. A null price counts as missing, as the row with nulls above
        // shows.
        QTest::newRow("price present decides even when unparsable")
            << obj("{'product_unit_products':[{'price':'n/a','retail_price':5}]}") << "||||<none>|[::0:<none>:-]|[]";
        // The group's name is copied into its options, so an option can be printed without its
        // group. A group without an options key is kept with an empty list, printed as "()".
        QTest::newRow("toppings carry the group name into each option")
            << obj("{'toppings':[{'topping_id':1,'topping_name':'Đường','options':[{'topping_option_id':5,"
                   "'topping_option_name':'Ít đường','price':'0'},{'topping_option_id':'6','topping_option_name':'Thêm',"
                   "'price':'3000'}]},{'topping_name':'Trân châu'}]}")
            << "||||<none>|[]|[Đường(5:Đường/Ít đường:0,6:Đường/Thêm:3000);Trân châu()]";
    }
    void productReader() {
        QFETCH(QJsonObject, row);
        QFETCH(QString, expected);
        QCOMPARE(describe(PosProduct::fromJson(row)), expected);
    }

    // A missing list reads as empty, but a value of another type in its place throws. Bad entries
    // inside a real list are merely skipped, so the two cases must not be merged in the reader.
    void malformedListsFail_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::newRow("units as object") << obj("{'product_unit_products':{'a':1}}");
        QTest::newRow("toppings as text") << obj("{'toppings':'none'}");
        QTest::newRow("options as number") << obj("{'toppings':[{'topping_name':'x','options':3}]}");
    }
    void malformedListsFail() {
        QFETCH(QJsonObject, row);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, PosProduct::fromJson(row));
    }

    // One table serves six record types. The kind column chooses the reader and also which fields
    // go into the compared text.
    void smallRecords_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("area") << "area" << obj("{'area_id':3,'area_name':'Tầng 1','position':'2'}") << "3|Tầng 1|2";
        QTest::newRow("table, integer position")
            << "table" << obj("{'table_id':'T1','table_name':'Bàn 1','position':3}") << "T1|Bàn 1|3";
        // A position may come as text with blanks around it. The rows below set the limit: a
        // fraction or a word gives 0, and so does the text '2.0', although its value is whole.
        QTest::newRow("table, text position") << "table" << obj("{'table_id':1,'position':' 3 '}") << "1||3";
        QTest::newRow("table, fractional position") << "table" << obj("{'position':2.5}") << "||0";
        QTest::newRow("table, junk position") << "table" << obj("{'position':'hai'}") << "||0";
        QTest::newRow("table, text fraction position") << "table" << obj("{'position':'2.0'}") << "||0";
        QTest::newRow("favourite") << "favourite"
                                   << obj("{'favourite_id':9,'favourite_name':'Đồ uống','position':null}")
                                   << "9|Đồ uống|0";
        // With no item_id the product_id serves as the id, and with no type key the type is "2".
        QTest::newRow("favourite item defaults to product")
            << "item" << obj("{'product_id':44,'position':'1'}") << "44|2|1";
        // The null item_id is passed over, product_id wins over discount_id, and
        // favourite_item_type wins over type. The missing position reads as 0.
        QTest::newRow("favourite item keys by priority")
            << "item"
            << obj("{'item_id':null,'product_id':5,'discount_id':6,'favourite_item_type':'category','type':'x'}")
            << "5|category|0";
        QTest::newRow("discount")
            << "discount"
            << obj("{'discount_id':2,'discount_name':'Giảm 10%','discount_value':'10','discount_type':'percent'}")
            << "2|Giảm 10%|10|percent|%";
        // The promotion_* keys fill the same fields as the discount_* keys. The type is kept as
        // written, and 'AMOUNT' does not count as a percentage, hence the đ sign.
        QTest::newRow("promotion keys")
            << "discount"
            << obj("{'promotion_program_id':'P1','promotion_name':'KM','promotion_value':15000,'promotion_type':'AMOUNT'}")
            << "P1|KM|15000|AMOUNT|đ";
        // An unreadable value gives 0, and a missing type is treated as an amount in đ.
        QTest::newRow("discount value junk") << "discount" << obj("{'discount_value':'mười'}") << "||0||đ";
        QTest::newRow("customer")
            << "customer"
            << obj("{'customer_id':12,'customer_code':'KH12','customer_full_name':'Nguyễn Thị Lan','mobile':'0912345678'}")
            << "12|Nguyễn Thị Lan|0912345678|Nguyễn Thị Lan";
        // The name field itself stays empty; the walk-in label comes from displayName(). Code that
        // needs to know whether a name was given must therefore look at name.
        QTest::newRow("customer phone before mobile, no name")
            << "customer" << obj("{'phone':'0281','mobile':'0912'}") << "||0281|Khach le";
    }
    void smallRecords() {
        QFETCH(QString, kind);
        QFETCH(QJsonObject, row);
        QFETCH(QString, expected);
        // Stays empty when kind matches no branch. The expected texts are never empty, so a
        // misspelt kind fails instead of passing unnoticed.
        QString actual;
        if (kind == "area") {
            const auto r = PosArea::fromJson(row);
            actual = QStringList{r.areaId, r.areaName, QString::number(r.position)}.join('|');
        } else if (kind == "table") {
            const auto r = PosTable::fromJson(row);
            actual = QStringList{r.tableId, r.tableName, QString::number(r.position)}.join('|');
        } else if (kind == "favourite") {
            const auto r = PosFavourite::fromJson(row);
            actual = QStringList{r.favouriteId, r.favouriteName, QString::number(r.position)}.join('|');
        } else if (kind == "item") {
            const auto r = PosFavouriteItem::fromJson(row);
            actual = QStringList{r.itemId, r.itemType, QString::number(r.position)}.join('|');
        } else if (kind == "discount") {
            const auto r = PosDiscount::fromJson(row);
            actual = QStringList{r.id, r.name, num(r.value), r.type, r.isPercent() ? "%" : "đ"}.join('|');
        } else if (kind == "customer") {
            const auto r = PosCustomer::fromJson(row);
            actual = QStringList{r.customerId, r.name, r.phone, r.displayName()}.join('|');
        }
        QCOMPARE(actual, expected);
    }

    void defaultOrderItem_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // Two of the three units carry the default flag, so taking the first flagged unit (U2) can
        // be told apart from taking the first unit (U1) or the last flagged one (U3).
        const char *twoUnits =
            "{'product_id':'P1','product_code':'TS01','product_name':'Trà sữa',"
            "'product_unit_products':[{'product_unit_id':'U1','unit_name':'Nhỏ','price':30000,'barcode':'8930001'},"
            "{'product_unit_id':'U2','unit_name':'Lớn','price':38000,'barcode':' AbC-9 ','default_unit':'1'},"
            "{'product_unit_id':'U3','unit_name':'Vừa','price':34000,'default_unit':'1'}]}";
        QTest::newRow("no code: first flagged default wins") << obj(twoUnits) << ""
                                                             << "P1|Trà sữa|TS01|1|Lớn|38000|U2|1|[]|<none>|0|";
        // The code and the barcode are compared without regard to case or outer blanks: 'abc-9'
        // matches ' AbC-9 '.
        QTest::newRow("barcode in another case") << obj(twoUnits) << "abc-9"
                                                 << "P1|Trà sữa|TS01|1|Lớn|38000|U2|1|[]|<none>|0|";
        // A barcode match beats the default flag: the blanks around the code are ignored, U1
        // matches, and the line costs 30000 instead of the default unit's 38000.
        QTest::newRow("barcode of a non-default unit") << obj(twoUnits) << " 8930001 "
                                                       << "P1|Trà sữa|TS01|1|Nhỏ|30000|U1|1|[]|<none>|0|";
        // The product code names no unit, so the default one is taken. An unknown code ends the
        // same way: the call still returns a line and reports no failure.
        QTest::newRow("product code picks default unit") << obj(twoUnits) << "ts01"
                                                         << "P1|Trà sữa|TS01|1|Lớn|38000|U2|1|[]|<none>|0|";
        QTest::newRow("unknown code falls back to default") << obj(twoUnits) << "zzz"
                                                            << "P1|Trà sữa|TS01|1|Lớn|38000|U2|1|[]|<none>|0|";
        QTest::newRow("no default flag: first unit")
            << obj("{'product_id':'P2','product_unit_products':[{'product_unit_id':'A','unit_name':'Ly','price':'15000'},{'product_unit_id':'B','unit_name':'Chai'}]}")
            << ""
            << "P2|||1|Ly|15000|A|1|[]|<none>|0|";
        // A unit without a name gets the label "Đơn vị", but keeps its own id and price.
        QTest::newRow("unit without a name")
            << obj("{'product_id':'P3','product_unit_products':[{'product_unit_id':'A','price':5000}]}") << ""
            << "P3|||1|Đơn vị|5000|A|1|[]|<none>|0|";
        QTest::newRow("no units at all") << obj("{'product_id':'P4','product_name':'Bánh'}") << "x"
                                         << "P4|Bánh||1|Món|0||1|[]|<none>|0|";
    }
    // The product goes through fromJson first, so the lookup is tested on units as the reader
    // leaves them, not on hand-made ones.
    void defaultOrderItem() {
        QFETCH(QJsonObject, row);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(describe(PosProduct::fromJson(row).toDefaultOrderItem(code)), expected);
    }

    void displayInitials_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        // A code gives its first two letters in upper case, and the name is then not looked at. A
        // one-letter code gives one letter.
        QTest::newRow("code wins") << "cf01"
                                   << "Cà phê"
                                   << "CF";
        QTest::newRow("one-letter code") << "x"
                                         << "Cà phê"
                                         << "X";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
        QTest::newRow("one word") << ""
                                  << "  đá "
                                  << "Đ";
        // Without a code, the first letters of the first two words are taken; the third word adds
        // nothing. A single word gives one letter.
        QTest::newRow("two words") << ""
                                   << "bạc xỉu nóng"
                                   << "BX";
        // Splitting at single blanks leaves an empty part between the words. It must be skipped,
        // or the second letter would be missing.
        QTest::newRow("double blank between words") << ""
                                                    << "trà  đào"
                                                    << "TĐ";
    }
    void displayInitials() {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        // The fields are set directly, so blanks in the name reach displayInitials() untrimmed.
        PosProduct p;
        p.productCode = code;
        p.productName = name;
        QCOMPARE(p.displayInitials(), expected);
    }

    void lineTotal_data() {
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QList<double>>("toppings");
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << 25000.0 << 2.0 << QList<double>{} << 0.0 << 50000.0;
        // Toppings are charged for each unit: (25000 + 5000 + 3000) * 2 = 66000.
        QTest::newRow("toppings per unit") << 25000.0 << 2.0 << QList<double>{5000, 3000} << 0.0 << 66000.0;
        // The discount belongs to the whole line and is taken off once: (25000 + 5000) * 2 - 6000
        // = 54000.
        QTest::newRow("line discount") << 25000.0 << 2.0 << QList<double>{5000} << 6000.0 << 54000.0;
        // (20000 + 5000) * 2 = 50000 is less than the discount of 60000, and the total stops at 0
        // instead of going negative.
        QTest::newRow("discount larger than the line") << 20000.0 << 2.0 << QList<double>{5000} << 60000.0 << 0.0;
        // 45001 * 0.5 = 22500.5, which rounds up to 22501. An odd price is needed here, since an
        // even one would give no half.
        QTest::newRow("sold by weight: half up to the dong") << 45001.0 << 0.5 << QList<double>{} << 0.0 << 22501.0;
        QTest::newRow("zero quantity") << 20000.0 << 0.0 << QList<double>{5000} << 0.0 << 0.0;
    }
    void lineTotal() {
        QFETCH(double, unitPrice);
        QFETCH(double, quantity);
        QFETCH(QList<double>, toppings);
        QFETCH(double, discount);
        QFETCH(double, expected);
        PosOrderItem item;
        item.unitPrice = Money::fromAmount(unitPrice);
        item.quantity = quantity;
        item.discountAmount = Money::fromAmount(discount);
        for (double price : toppings) item.toppings.append(PosToppingOption{"t", "g", "o", Money::fromAmount(price)});
        QCOMPARE(item.lineTotal().toDouble(), expected);
    }

    void noteAndOptionsText() {
        PosOrderItem item;
        // With neither a unit name nor toppings the text is a fixed label, so the caller gets
        // something to show.
        QCOMPARE(buildPosOrderItemOptionsText(item), QStringLiteral("Tùy chọn mặc định"));
        QVERIFY(!item.trimmedNote());
        // A note of blanks counts as no note, the same as one never set.
        item.note = QStringLiteral("   ");
        QVERIFY(!item.trimmedNote());
        item.note = QStringLiteral("  ít đá ");
        QCOMPARE(item.trimmedNote().value_or(QString()), QStringLiteral("ít đá"));

        item.unitName = QStringLiteral("Lớn");
        // The text is the unit name, then "group: option" for the toppings in list order. Prices
        // are left out, although the second topping costs 5000.
        item.toppings = {PosToppingOption{"1", "Đường", "Ít đường", 0},
                         PosToppingOption{"2", "Topping", "Trân châu", 5000}};
        QCOMPARE(buildPosOrderItemOptionsText(item), QStringLiteral("Lớn, Đường: Ít đường, Topping: Trân châu"));
        // Without a unit name the text starts with the first topping, with no comma left in front.
        item.unitName.clear();
        QCOMPARE(buildPosOrderItemOptionsText(item), QStringLiteral("Đường: Ít đường, Topping: Trân châu"));
    }

    // The discount of a line can come from several keys, and the rows fix which one counts and how
    // it is calculated. The result is whole dong, never below 0 and never above the line.
    void orderDetails_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("expected");
        // The topping's id is topping_option_id (6), not topping_id (5). The note keeps its
        // trailing blank, because trimming is left to trimmedNote().
        QTest::newRow("as the back office sends it: text numbers, snake keys")
            << obj("{'product_id':101,'product_name':'Cà phê sữa','product_code':'CF01','product_type':'1','unit_name':'Lớn',"
                   "'product_unit_id':12,'quantity':'2.00','price':'25000.00','reduction_amount':'6000.00','description':'ít đá ',"
                   "'toppings':[{'topping_id':5,'topping_option_id':6,'topping_name':'Topping','topping_option_name':'Trân châu','topping_amount':'5000.00','price':'5000'}]}")
            << "101|Cà phê sữa|CF01|1|Lớn|25000|12|2|[6:Topping/Trân châu:5000]|ít đá |6000|";
        // A zero is a given value, not a missing one. If it were skipped, the 10 percent would
        // bring a discount of 1000.
        QTest::newRow("zero reduction amount wins over percent")
            << obj("{'quantity':1,'price':10000,'reduction_amount':0,'reduction_percent':10}")
            << "|||||10000||1|[]|<none>|0|";
        // The reduction price is for one unit: 1000 * 2.9 = 2900. Cutting the quantity to a whole
        // number would give 2000.
        QTest::newRow("reduction price times fractional quantity")
            << obj("{'quantity':'2.9','price':5000,'reductionPrice':'1000'}") << "|||||5000||2.9|[]|<none>|2900|";
        // Money is rounded as it is read (90000.5 to 90001, 1500.5 to 1501, 999.5 to 1000), but
        // the quantity must stay 0.5.
        QTest::newRow("sold by weight: 0.5 kg keeps its quantity; money whole dong, half up")
            << obj("{'quantity':'0.5','price':'90000.5','reduction_amount':'1500.5','toppings':[{'price':'999.5'}]}")
            << "|||||90001||0.5|[:/:1000]|<none>|1501|";
        // 12345 * 3 = 37035, and 10 percent of that is 3703.5, rounded up to 3704.
        QTest::newRow("a reduction percent read back: whole dong, half up")
            << obj("{'quantity':3,'price':12345,'reduction_percent':'10'}") << "|||||12345||3|[]|<none>|3704|";
        // The line is worth 10000 + 2000 = 12000, so a discount of 15000 is cut to 12000.
        QTest::newRow("a discount above the line is kept to the line")
            << obj("{'quantity':1,'price':10000,'reduction_amount':'15000','toppings':[{'price':2000}]}")
            << "|||||10000||1|[:/:2000]|<none>|12000|";
        QTest::newRow("reduction price times quantity")
            << obj("{'base_quantity':3,'product_price':'8000','reduction_price':1000}")
            << "|||||8000||3|[]|<none>|3000|";
        // The gross counts toppings once: 10000 * 2 + 5000 = 25000, and 10 percent is 2500.
        // Counted for each unit, as lineTotal() does, it would be 3000.
        QTest::newRow("percent of gross with toppings once")
            << obj("{'quantity':2,'price':10000,'reductionPercent':'10','toppings':[{'price':5000}]}")
            << "|||||10000||2|[:/:5000]|<none>|2500|";
        // With no reduction key the discount is what the amount leaves of the gross: 20000 - 18000
        // = 2000. In the next row the difference is negative and becomes 0.
        QTest::newRow("gross minus amount")
            << obj("{'quantity':2,'price':10000,'amount':'18000'}") << "|||||10000||2|[]|<none>|2000|";
        QTest::newRow("amount above gross gives no discount")
            << obj("{'quantity':1,'price':10000,'amount':12000}") << "|||||10000||1|[]|<none>|0|";
        // Unlike a product's price, an unreadable reduction_amount counts as missing, so the next
        // source decides: 500 * 1.
        QTest::newRow("unparsable reduction amount falls through")
            << obj("{'quantity':1,'price':10000,'reduction_amount':'n/a','reduction_price':'500'}")
            << "|||||10000||1|[]|<none>|500|";
        QTest::newRow("missing everything") << obj("{'description':''}") << "|||||0||0|[]|<none>|0|";
        // Without a topping_option_id the topping_id is used. The unreadable topping_amount gives
        // way to price, and the text entry in the list is skipped.
        QTest::newRow("topping amount unparsable uses price")
            << obj("{'quantity':1,'toppings':[{'topping_id':'T9','topping_amount':'abc','price':7000},'skip']}")
            << "|||||0||1|[T9:/:7000]|<none>|0|";
    }
    void orderDetails() {
        QFETCH(QJsonObject, row);
        QFETCH(QString, expected);
        // The number and the text beside the row are not objects and must be dropped without an
        // error.
        const auto items = parsePosOrderItemsFromOrderDetails(QJsonArray{row, 42, QStringLiteral("x")});
        // Checked before first(), which needs a non-empty list. A failed QCOMPARE leaves the
        // function, so first() is then not reached.
        QCOMPARE(items.size(), 1);
        QCOMPARE(describe(items.first()), expected);
    }

    // Null stands for an order without lines. An object where a list belongs throws, both for the
    // lines and for the toppings inside one.
    void orderDetailsMalformed() {
        QVERIFY(parsePosOrderItemsFromOrderDetails(QJsonValue()).isEmpty());
        QVERIFY(parsePosOrderItemsFromOrderDetails(QJsonValue(QJsonValue::Null)).isEmpty());
        QVERIFY_THROWS_EXCEPTION(JsonReadError, parsePosOrderItemsFromOrderDetails(QJsonObject{{"a", 1}}));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, parsePosOrderItemsFromOrderDetails(QJsonArray{obj("{'toppings':{}}")}));
    }

    // Writing puts the option's id under both id keys and its price under both price keys, so
    // reading finds them whichever key it tries first.
    void toppingRowRoundTrip() {
        const PosToppingOption option{QStringLiteral("77"), QStringLiteral("Size"), QStringLiteral("Thêm shot"), 8000};
        const QJsonObject row = posToppingOptionToApiJson(option);
        QCOMPARE(
            row,
            obj("{'topping_id':'77','topping_option_id':'77','topping_name':'Size','topping_option_name':'Thêm shot',"
                "'topping_amount':8000,'price':8000,'quantity':1}"));
        const PosToppingOption back = posToppingOptionFromApiJson(row);
        QCOMPARE(QStringList({back.id, back.toppingName, back.toppingOptionName, num(back.price)}),
                 QStringList({"77", "Size", "Thêm shot", "8000"}));
        QCOMPARE(posToppingPriceFromApiJson(obj("{}")), Money(0));
        // A null topping_amount does not count as a price of 0; the search goes on to price.
        QCOMPARE(posToppingPriceFromApiJson(obj("{'topping_amount':null,'price':'1500'}")), Money(1500));
        QCOMPARE(posToppingOptionFromApiJson(obj("{'topping_id':3}")).id, QStringLiteral("3"));
    }

    // The id alone decides whether the order has a customer. A name without an id gives none,
    // while an id without a name gives a customer with empty fields.
    void customerOfOrder_data() {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<QString>("expected");
        QTest::newRow("absent") << obj("{'customer_name':'A'}") << "<none>";
        QTest::newRow("empty id") << obj("{'customer_id':'','customer_name':'A'}") << "<none>";
        QTest::newRow("null id") << obj("{'customer_id':null}") << "<none>";
        QTest::newRow("numeric id")
            << obj("{'customer_id':15,'customer_name':'Trần Văn Minh','customer_phone':'0903123456'}")
            << "15|Trần Văn Minh|0903123456";
        QTest::newRow("id only") << obj("{'customer_id':'C1'}") << "C1||";
    }
    void customerOfOrder() {
        QFETCH(QJsonObject, order);
        QFETCH(QString, expected);
        const auto c = parsePosCustomerFromOrderData(order);
        QCOMPARE(c ? QStringList({c->customerId, c->name, c->phone}).join('|') : QStringLiteral("<none>"), expected);
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc file has to be included below it,
// where the class definition is complete.
QEV_TEST_CLASS(PosRecordsTest)
#include "test_pos_records.moc"
