/*
 * Checks how a JSON row turns into a ProductDto and back, how a search row is adjusted before that
 * read, and which reduction fields go into an invoice payload. The tables come in pairs: a _data
 * slot fills the rows, and the slot of the same name runs once for each. The product tables
 * flatten the record with describe() into one line of text, so a single string comparison covers
 * the listed fields and the nested units. A JsonReadError becomes "<fail>", which lets rows that
 * must be refused sit in the same table as readable ones.
 */
#include "core/utils/json_readers.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/data/models/product_dto.h"
#include "features/pos/data/services/invoice_api_payload_helper.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

using namespace qev;

namespace {
// Test JSON is written with single quotes to keep the tables readable.
QJsonObject obj(const char *text) {
    QJsonParseError error;
    // Every single quote is turned, also one inside a value, so test texts cannot hold an
    // apostrophe: {'a':1} becomes {"a":1}.
    const auto doc = QJsonDocument::fromJson(QByteArray(text).replace('\'', '"'), &error);
    // A typo in a table stops the whole run here; otherwise it would come back as an empty object
    // and look like the "empty row" case.
    if (error.error != QJsonParseError::NoError) qFatal("bad test json: %s", text);
    return doc.object();
}
// An absent text shows as "-" while an empty one shows as nothing, so the tables can tell the two
// apart.
QString opt(const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); }
// Fifteen significant digits keep large prices out of exponent form, where the default of six
// would print 1234567 as 1.23457e+06. Trailing zeros vanish, so 12500.0 reads "12500".
QString num(double d) { return QString::number(d, 'g', 15); }

// id|name|code|price|unit|image|active|taxable|tax|units, the fields the tables vary.
QString describe(const ProductDto &p) {
    QStringList units;
    // All five texts go into one arg() call, which fills the places in a single pass; chained
    // calls would also replace a "%1" that came in with a name.
    for (const ProductUnitDto &u : p.units)
        units << QStringLiteral("%1:%2:%3:%4:%5")
                     .arg(opt(u.id), opt(u.name), opt(u.code), num(u.conversionRate), num(u.price));
    // A flag that is false and one that was missing both give "-", so expected texts only say
    // whether the flag ended up on.
    return QStringList{opt(p.id),
                       opt(p.name),
                       opt(p.code),
                       num(p.price),
                       opt(p.unit),
                       opt(p.imageUrl),
                       p.isActive ? "A" : "-",
                       p.isTaxable ? "T" : "-",
                       num(p.taxRate),
                       "[" + units.join(',') + "]"}
        .join('|');
}
} // namespace

class ProductRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The product row reader: lenient numbers, strict texts, flags and nested values.
    void productReader_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("expected"); // "<fail>" when the read must fail

        // The defaults every other row builds on: absent texts, zero amounts, flags off and no
        // units.
        QTest::newRow("empty row") << obj("{}") << "-|-|-|0|-|-|-|-|0|[]";
        QTest::newRow("numbers as text")
            << obj("{'product_id':'P1','product_name':'Bạc xỉu','price':'12500','tax_percent':'8'}")
            << "P1|Bạc xỉu|-|12500|-|-|-|-|8|[]";
        QTest::newRow("unparseable price is 0") << obj("{'price':'abc','tax_percent':[1]}") << "-|-|-|0|-|-|-|-|0|[]";
        // Null counts as missing even for units and category, where a value of the wrong type
        // makes the read fail.
        QTest::newRow("nulls are absent")
            << obj("{'product_id':null,'price':null,'is_active':null,'units':null,'defaultCategory':null}")
            << "-|-|-|0|-|-|-|-|0|[]";
        // The empty second unit shows the unit defaults: a missing quantity gives rate 1, a
        // missing price gives 0.
        QTest::newRow("flags and units")
            << obj("{'is_active':true,'is_taxable':false,'unit_name':'Ly','units':[{'product_unit_id':'U1','unit_name':'Lớn',"
                   "'code':'L','quantity':'2','price':35000},{}]}")
            << "-|-|-|0|Ly|-|A|-|0|[U1:Lớn:L:2:35000,-:-:-:1:0]";
        QTest::newRow("unit rate: unreadable text is 0, not 1")
            << obj("{'units':[{'quantity':'x','price':'y'}]}") << "-|-|-|0|-|-|-|-|0|[-:-:-:0:0]";
        // Texts are strict where numbers are lenient: a numeric id is refused, not converted,
        // although '12500' is accepted as a price.
        QTest::newRow("numeric product id fails") << obj("{'product_id':12}") << "<fail>";
        QTest::newRow("flag as text fails") << obj("{'is_active':'1'}") << "<fail>";
        QTest::newRow("units not a list fails") << obj("{'units':{'a':1}}") << "<fail>";
        // One bad entry in the list fails the whole product; the reader does not skip it.
        QTest::newRow("unit that is not an object fails") << obj("{'units':['U1']}") << "<fail>";
        QTest::newRow("unit with a numeric id fails") << obj("{'units':[{'product_unit_id':7}]}") << "<fail>";
        QTest::newRow("category that is not an object fails") << obj("{'defaultCategory':'Trà'}") << "<fail>";
    }
    void productReader() {
        QFETCH(QJsonObject, row);
        QFETCH(QString, expected);
        QString actual;
        // Only JsonReadError counts as the expected refusal; an exception of another type leaves
        // the slot and cannot match "<fail>".
        try {
            actual = describe(ProductDto::fromJson(row));
        } catch (const JsonReadError &) {
            actual = QStringLiteral("<fail>");
        }
        QCOMPARE(actual, expected);
    }

    // Writing gives all eighteen keys; reading the result back gives an equal record with the same hash.
    void productRoundTrip() {
        const ProductDto product = ProductDto::fromJson(
            obj("{'product_id':'P9','product_name':'Trà đào','price':39000,'is_active':true,'tax_percent':10,"
                "'units':[{'product_unit_id':'U1','unit_name':'Ly','quantity':1,'price':39000}],"
                "'defaultCategory':{'product_category_id':2,'category_name':'Trà'}}"));
        const QJsonObject json = product.toJson();
        QCOMPARE(json.size(), 18);
        // Absent fields are written as null instead of being left out. That keeps the key count
        // fixed, and reading turns the null back into an absent value.
        QVERIFY(json.value("sku").isNull());
        QVERIFY(json.value("manufacture").isNull());
        QCOMPARE(json.value("units").toArray().first().toObject().value("product_unit_id").toString(), QString("U1"));
        const ProductDto back = ProductDto::fromJson(json);
        QCOMPARE(back, product);
        QCOMPARE(qHash(back), qHash(product));
        // Equality has to reach into the nested units: only one unit price differs here, 1 against
        // 39000.
        ProductDto changed = back;
        changed.units[0].price = 1;
        QVERIFY(changed != product);
        QVERIFY(product.toString().startsWith("ProductDto(id: P9, name: Trà đào"));
        QVERIFY(product.toString().contains("units: [ProductUnitDto(id: U1, name: Ly"));
    }

    // The rules applied to a search row before it is read.
    void searchRowRules_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("expected");
        // Only the outer spaces go; the one inside "a b.jpg" stays.
        QTest::newRow("blank image takes the trimmed avatar")
            << obj("{'product_id':'1','image_url':'  ','avatar':' /uploads/a b.jpg '}")
            << "1|-|-|0|-|/uploads/a b.jpg|-|-|0|[]";
        // Blankness only decides which picture wins. An image that is not blank is passed on
        // exactly as it came, leading space included.
        QTest::newRow("image kept untrimmed over avatar")
            << obj("{'product_id':'1','image_url':' x.jpg','avatar':'y.jpg'}") << "1|-|-|0|-| x.jpg|-|-|0|[]";
        QTest::newRow("both empty stay as they came")
            << obj("{'product_id':'1','image_url':'','avatar':''}") << "1|-|-|0|-||-|-|0|[]";
        // Unit 9 "Ly" becomes 3 "Cốc" from its nested object. Unit 8 takes id 4 but keeps "Chai",
        // because its nested object has no name, and its missing price reads 0.
        QTest::newRow("nested unit gives id and name; missing name keeps the row's own")
            << obj("{'product_id':'1','product_unit_products':[{'product_unit_id':'9','unit_name':'Ly','price':'25000',"
                   "'unit':{'product_unit_id':'3','unit_name':'Cốc'}},{'product_unit_id':'8','unit_name':'Chai',"
                   "'unit':{'product_unit_id':'4'}}]}")
            << "1|-|-|0|-|-|-|-|0|[3:Cốc:-:1:25000,4:Chai:-:1:0]";
        QTest::newRow("camelCase unit rows when the snake_case key is missing")
            << obj("{'product_id':'1','productUnitProducts':[{'product_unit_id':'5','unit_name':'Hộp'}]}")
            << "1|-|-|0|-|-|-|-|0|[5:Hộp:-:1:0]";
        // The presence of the snake_case key decides, not whether its value is usable.
        QTest::newRow("a non-list unit value gives no units; the other key is not tried")
            << obj("{'product_id':'1','product_unit_products':'none','productUnitProducts':[{'unit_name':'x'}]}")
            << "1|-|-|0|-|-|-|-|0|[]";
        // Even an empty list replaces them, so 'old' disappears.
        QTest::newRow("unit rows replace the row's own units")
            << obj("{'product_id':'1','units':[{'unit_name':'old'}],'product_unit_products':[]}")
            << "1|-|-|0|-|-|-|-|0|[]";
        QTest::newRow("a unit row that is not an object fails the row")
            << obj("{'product_id':'1','product_unit_products':['x']}") << "<fail>";
    }
    void searchRowRules() {
        QFETCH(QJsonObject, row);
        QFETCH(QString, expected);
        QString actual;
        try {
            actual = describe(productrows::productDtoFromSearchRow(row));
        } catch (const JsonReadError &) {
            actual = QStringLiteral("<fail>");
        }
        QCOMPARE(actual, expected);
    }

    void headerReductionFields() {
        // The line total of 120000 fills both totalAmount and productAmount, and the 15000 is
        // reported beside them without being subtracted.
        const QJsonObject fields = InvoiceApiPayloadHelper::headerReductionFields(0, 0, 15000, 120000);
        QCOMPARE(fields, obj("{'totalAmount':120000,'productAmount':120000,'productReductionAmount':15000,"
                             "'reductionAmount':0,'reductionPercent':0}"));
    }

    void detailReductionFields_data() {
        QTest::addColumn<double>("discount");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QJsonObject>("expected");
        // 10000 off over 2 units is 5000 each, and 10000 of 50000 is 20 percent.
        QTest::newRow("per unit and percent")
            << 10000.0 << 50000.0 << 2.0
            << obj("{'reductionPrice':5000,'reductionPercent':20,'reductionAmount':10000}");
        QTest::newRow("quantity 0 counts as 1")
            << 10000.0 << 50000.0 << 0.0
            << obj("{'reductionPrice':10000,'reductionPercent':20,'reductionAmount':10000}");
        // NaN compares false with everything, so a check written as "quantity <= 0" would let it
        // through to the division.
        QTest::newRow("quantity not a number counts as 1")
            << 10000.0 << 50000.0 << std::nan("")
            << obj("{'reductionPrice':10000,'reductionPercent':20,'reductionAmount':10000}");
        QTest::newRow("no discount") << 0.0 << 50000.0 << 2.0
                                     << obj("{'reductionPrice':0,'reductionPercent':0,'reductionAmount':0}");
        // With an amount of 0 there is nothing to take a percentage of, so 0 is sent in place of a
        // division by zero.
        QTest::newRow("free line: no percent")
            << 5000.0 << 0.0 << 1.0 << obj("{'reductionPrice':5000,'reductionPercent':0,'reductionAmount':5000}");
    }
    void detailReductionFields() {
        QFETCH(double, discount);
        QFETCH(double, amount);
        QFETCH(double, quantity);
        QFETCH(QJsonObject, expected);
        QCOMPARE(InvoiceApiPayloadHelper::detailReductionFields(Money::fromAmount(discount), Money::fromAmount(amount),
                                                                quantity),
                 expected);
    }
};

// The class with Q_OBJECT lives in a .cpp, so the moc output has to be included after it.
QEV_TEST_CLASS(ProductRecordsTest)
#include "test_product_records.moc"
