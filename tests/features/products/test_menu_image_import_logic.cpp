/*
 * Checks the menu image import from analysis reply to product request, against a fake back office.
 * Small text notations are turned into unit lists and rows, run through the import logic, and the
 * outcome is folded back into one line of text, so a data row can state its input and its
 * expectation side by side. The unit list is shared with the logic under test, which appends the
 * units it creates, so the tests look at that list as well as at the requests the fake received.
 * The fixture is rebuilt before each test and each data row, which keeps request counts and new
 * unit ids predictable.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/products/presentation/menu_image_import/menu_image_import_logic.h"
#include "image_bytes.h"
#include "run_task.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;
using testsupport::CatalogFixture;
using testsupport::runTask;

namespace {

// "id:name:default" items separated by ","; "-" for a missing default flag.
MenuImageImportLogic::Units unitsFrom(const QString &listing) {
    // Shared rather than returned by value, so a test that keeps the pointer sees the units the
    // logic appends.
    auto units = std::make_shared<QList<CatalogPickerItem>>();
    // Skipping empty parts makes "" an empty list, the "no units" case. Without it the one empty
    // item would have no second or third part to read.
    for (const QString &item : listing.split(',', Qt::SkipEmptyParts)) {
        const QStringList parts = item.split(':');
        // All three parts are read unchecked, so an item must carry both colons. "3:Cái:-" becomes
        // id "3", name "Cái" and no flag, which differs from a flag of "0".
        units->append({parts[0], parts[1], parts[2] == "-" ? std::nullopt : std::optional<QString>(parts[2])});
    }
    return units;
}

// Price lines "size=price" separated by ";".
MenuImageImportRow rowFrom(const QString &name, const QString &lines) {
    MenuImageImportRow row = MenuImageImportLogic::createEmptyRow();
    row.productName = name;
    // A new row starts with one blank price line; left in place, it would come first and take the
    // role of the base price.
    row.prices.clear();
    for (const QString &line : lines.split(';')) {
        // Splits at the first "=" and keeps spaces, so " L =35000" gives the size " L " and the
        // price "35000", leaving the trimming to the logic under test. A line without a size still
        // needs its "=", as in "=35000".
        const qsizetype eq = line.indexOf('=');
        row.prices.append({line.left(eq), line.mid(eq + 1)});
    }
    return row;
}

QString linesOf(const MenuImageImportRow &row) {
    QStringList lines;
    for (const MenuImagePriceRow &line : row.prices) lines << line.unitName + "=" + line.price;
    // The four texts go in with a single arg call, so a percent sign inside a name or note is not
    // taken for a placeholder.
    return QStringLiteral("%1|%2|%3|%4").arg(row.productName, lines.join(';'), row.categoryName, row.note);
}

// A built request in short: "<price> <default size> on <default unit> [<size>:<unit>:<price>, ...]".
QString summaryOf(const MenuImageBuildPayloadResult &built) {
    // A refusal shows only its message, so the data rows for refused input check the wording too.
    if (!built.ok) return "refused: " + built.message;
    const QJsonObject &p = built.payload;
    QStringList extras;
    for (const QJsonValue &e : p.value("extra_product_unit_products").toArray())
        extras << QStringLiteral("%1:%2:%3")
                      .arg(e["unit_name"].toString())
                      .arg(e["product_unit_id"].toInteger())
                      .arg(e["price"].toDouble());
    // Absent keys read as an empty text or 0, so '' stands for a size name that is empty or not
    // sent at all.
    return QStringLiteral("%1 '%2' on %3 [%4]")
        .arg(p.value("price").toDouble())
        .arg(p.value("default_price_row_unit_name").toString())
        .arg(p.value("default_product_unit_id").toInteger())
        .arg(extras.join(", "));
}

} // namespace

// The menu import's rows and requests against the demo café's back office: the analysis read
// into rows, one product request per row with its units found or created, and the import of
// rows one after another.
class MenuImageImportLogicTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> f;
    // Holds a data source made from the fixture's registry, so init remakes it together with the
    // fixture.
    MenuImageImportTarget target;

    // Counts requests received rather than units stored, so a second creation of the same size
    // would show up here.
    int unitCreations() const { return int(f->fake.requestsTo("POST", "/api/catalog/product-unit").size()); }

private Q_SLOTS:
    // Qt Test runs this before every test function and every data row. The fixture must come first
    // because the target takes its registry.
    void init() {
        f = std::make_unique<CatalogFixture>();
        target = {CatalogFixture::accountKey, CatalogFixture::accountId, CatalogFixture::storeId,
                  std::make_shared<ProductRemoteDataSource>(f->registry)};
    }
    void cleanup() { f.reset(); }

    // One analysed item as the back office writes it, received through the analysis, and the row
    // made of it:
    // "name|lines|category|note", lines "size=price" separated by ";".
    void rowsFromAnalysis_data() {
        // Expected prices are texts, spelled just as the reply spelled them: 12.50 must stay
        // "12.50" and 3.5e4 must not become 35000.
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("row");
        QTest::newRow("integer price") << QByteArray(R"({"product_name":"Bạc xỉu","price":35000})")
                                       << "Bạc xỉu|=35000||";
        QTest::newRow("real price keeps its point")
            << QByteArray(R"({"product_name":"Bạc xỉu","price":35000.0})") << "Bạc xỉu|=35000.0||";
        QTest::newRow("fraction") << QByteArray(R"({"product_name":"A","price":12.50})") << "A|=12.50||";
        QTest::newRow("exponent") << QByteArray(R"({"product_name":"A","price":3.5e4})") << "A|=3.5e4||";
        QTest::newRow("negative integer") << QByteArray(R"({"product_name":"A","price":-5})") << "A|=-5||";
        // The name holds a quoted 1.5 behind escaped quotes, so keeping the number spelling must
        // not be fooled into changing digits within a string.
        QTest::newRow("digits inside a text stay")
            << QByteArray("{\"product_name\":\"Trà \\\"1.5\\\" lít\",\"price\":\"9\"}") << "Trà \"1.5\" lít|=9||";
        // Neither name nor price is trimmed at this stage; that happens when the request is built.
        QTest::newRow("text price untouched")
            << QByteArray(R"({"product_name":" Trà  ","price":" 35,000đ "})") << " Trà  |= 35,000đ ||";
        // The single price of 1 is ignored once the list has lines, and each line may give its
        // price as a number or as text.
        QTest::newRow("price list wins over price")
            << QByteArray(R"({"product_name":"Trà","price":1,"prices":[{"unit_name":"M","price":29000},)"
                          R"({"unit_name":"L","price":"35000"}],"category_name":"Trà","note":"Hết đá"})")
            << "Trà|M=29000;L=35000|Trà|Hết đá";
        // The bare "35000" is not used as a price, yet it keeps its place as a blank line before
        // the 40000 one.
        QTest::newRow("a line that is no map is an empty line")
            << QByteArray(R"({"product_name":"X","prices":["35000",{"price":40000}]})") << "X|=;=40000||";
        QTest::newRow("empty price list falls back to price")
            << QByteArray(R"({"product_name":"X","prices":[],"price":"20000"})") << "X|=20000||";
        // Two spaces count as no price and become an empty text, unlike " 35,000đ " above, which
        // keeps its spaces.
        QTest::newRow("blank price: one empty line") << QByteArray(R"({"product_name":"X","price":"  "})") << "X|=||";
        QTest::newRow("null and absent keys")
            << QByteArray(R"({"product_name":null,"price":null,"note":null})") << "|=||";
        QTest::newRow("nan kept as text") << QByteArray(R"({"product_name":"X","price":"nan"})") << "X|=nan||";
        QTest::newRow("number as name") << QByteArray(R"({"product_name":7,"category_name":true})") << "7|=|true|";
    }
    void rowsFromAnalysis() {
        QFETCH(QByteArray, item);
        QFETCH(QString, row);
        // The item is spliced in as raw bytes. Building it as a QJsonObject would turn 12.50 into
        // the number 12.5 and lose the spelling under test before the reply was sent.
        f->fake.state().feature<FakeCatalogData>().analysisReplyBody = R"({"success": true, "data": [)" + item + "]}";
        const QList<QJsonObject> items = runTask(target.products->analyzeMenuImage(
            target.accountKey, target.accountId, {{testsupport::jpegBytes(), "menu.jpg"}}, target.locationId, {}));
        const QList<MenuImageImportRow> rows = MenuImageImportLogic::rowsFromApiProducts(items);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(linesOf(rows.first()), row);
        QVERIFY(rows.first().id.startsWith("row-"));
    }

    // Rows made in one go, copies and new rows all get ids of their own; a copy's lines are its
    // own.
    void rowIdentity() {
        // Fifty identical items, so an id derived from the content or from a coarse clock would
        // collide. With the copy and the new row, 52 distinct ids are expected.
        QList<QJsonObject> items(50, QJsonObject{{"product_name", "A"}});
        const QList<MenuImageImportRow> rows = MenuImageImportLogic::rowsFromApiProducts(items);
        QSet<QString> ids;
        for (const auto &row : rows) ids.insert(row.id);
        MenuImageImportRow copy = MenuImageImportLogic::cloneRow(rows.first());
        ids.insert(copy.id);
        ids.insert(MenuImageImportLogic::createEmptyRow().id);
        QCOMPARE(ids.size(), 52);
        // Writing to the copy must leave the original's line empty, as it was without a price in
        // the item.
        copy.prices.first().price = "1";
        QCOMPARE(rows.first().prices.first().price, QString());
        QCOMPARE(linesOf(MenuImageImportLogic::createEmptyRow()), QString("|=||"));
    }

    // The request of one row over a unit list ("id:name:default"), and the units it created on the
    // back office (the demo café has Ly, Chai, Cái, Phần and Hộp).
    void buildPayload_data() {
        QTest::addColumn<QString>("units");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("built");
        QTest::addColumn<int>("created");
        const QString store = "1:Ly:1,2:Chai:0,3:Cái:0";
        QTest::newRow("single price") << store << "=35000"
                                      << "35000 '' on 1 []" << 0;
        // The comma is no thousands separator here: "35,000" reads as 35.000, which is 35.
        QTest::newRow("comma is the decimal point") << store << "=35,000"
                                                    << "35 '' on 1 []" << 0;
        QTest::newRow("dot kept as the point") << store << "= 35.5 "
                                               << "35.5 '' on 1 []" << 0;
        QTest::newRow("one sized line") << store << " L =35000"
                                        << "35000 'L' on 1 []" << 0;
        // The first line gives the base price and size name on the default unit 1. L matches no
        // listed unit, so it is created and gets id 6, after the five demo units.
        QTest::newRow("sizes: a new unit created") << store << "M=30000;L=35000"
                                                   << "30000 'M' on 1 [L:6:35000]" << 1;
        // The lookup ignores case and sees the unit just created, so "l" reuses id 6. Both lines
        // are still sent, each with its own spelling and price.
        QTest::newRow("same size twice: one unit") << store << "M=30000;L=35000;l=36000"
                                                   << "30000 'M' on 1 [L:6:35000, l:6:36000]" << 1;
        QTest::newRow("existing unit by name") << store << "M=30000; chai =50000"
                                               << "30000 'M' on 1 [chai:2:50000]" << 0;
        // XL is dropped for its price before any unit is looked up, so no unit is created for it.
        QTest::newRow("blank size dropped, unreadable price ignored") << store << "M=30000;=40000;XL=abc"
                                                                      << "30000 'M' on 1 []" << 0;
        QTest::newRow("first line without a size")
            << store << "=30000;L=35000"
            << "refused: Cần tên size ở dòng giá đầu tiên khi có nhiều mức giá." << 0;
        // Only lines after the first are matched to units, and one of them may not land on the
        // default unit: "LY" equals "Ly" without regard to case. The message carries the trimmed
        // product name.
        QTest::newRow("size names the default unit") << store << "M=30000;LY=35000"
                                                     << "refused: Trà: Tên size trùng đơn vị mặc định hệ thống." << 0;
        // "lon" finds the listed Lon, but its id "x2" is not a whole number. The row is refused
        // rather than given a newly created unit.
        QTest::newRow("unit without a whole id") << "1:Ly:1,x2:Lon:0"
                                                 << "M=30000;lon=35000"
                                                 << "refused: Trà: Đơn vị không hợp lệ." << 0;
        QTest::newRow("no units") << ""
                                  << "=35000"
                                  << "refused: Chưa có đơn vị sản phẩm mặc định." << 0;
        QTest::newRow("default id not a number") << "a:Ly:1"
                                                 << "=35000"
                                                 << "refused: Chưa có đơn vị sản phẩm mặc định." << 0;
        // With no flag of "1" the first entry serves as default, so the order of the list matters:
        // 3 is chosen, not the lower id 2.
        QTest::newRow("first unit when none is marked") << "3:Cái:-,2:Chai:0"
                                                        << "=35000"
                                                        << "35000 '' on 3 []" << 0;
        // Qt's number parsing accepts "nan" and "inf", so they have to be ruled out apart from
        // plain unreadable text.
        QTest::newRow("no readable price") << store << "=abc;M=nan;L=inf;XL="
                                           << "refused: Thiếu giá bán." << 0;
    }
    void buildPayload() {
        QFETCH(QString, units);
        QFETCH(QString, lines);
        QFETCH(QString, built);
        QFETCH(int, created);
        const auto list = unitsFrom(units);
        // Read before the build, because the build appends to this same list.
        const qsizetype before = list->size();
        const MenuImageBuildPayloadResult result = runTask(
            MenuImageImportLogic::buildAddProductPayload(target, list, rowFrom(" Trà ", lines)));
        QCOMPARE(summaryOf(result), built);
        QCOMPARE(unitCreations(), created);
        // The caller's list must grow by exactly the created units, or later rows could not reuse
        // them.
        QCOMPARE(list->size(), before + created);
    }

    // The whole request of the sized example, as sent.
    void payloadKeys() {
        const auto built = runTask(MenuImageImportLogic::buildAddProductPayload(
            target, unitsFrom("1:Ly:1,2:Chai:0"), rowFrom(" Trà đào ", "M=30000;Chai=35000")));
        QVERIFY(built.ok);
        // Comparing whole objects catches an extra or missing key as well as a changed type:
        // product_type and default_unit are texts, while the unit ids and prices are numbers.
        const QJsonObject expected{{"product_type", "1"},
                                   {"product_name", "Trà đào"},
                                   {"price", 30000.0},
                                   {"wholesale_price", 0},
                                   {"default_product_unit_id", 1},
                                   {"default_price_row_unit_name", "M"},
                                   {"extra_product_unit_products", QJsonArray{QJsonObject{{"default_unit", "0"},
                                                                                          {"unit_name", "Chai"},
                                                                                          {"product_unit_id", 2},
                                                                                          {"quantity", 1},
                                                                                          {"price", 35000.0},
                                                                                          {"wholesale_price", 0},
                                                                                          {"price_big_sale", 0}}}}};
        QCOMPARE(built.payload, expected);
    }

    // Rows one after another: a unit created for one row serves the later rows and joins the
    // caller's list; each failure is one line; progress after every row.
    void importRows() {
        // The refusal arrives with HTTP status 200, so the import has to read the success flag in
        // the body. It hits only the first product request, the one for "Trà đào".
        f->fake.failNext("POST", "/api/product",
                         FakeFault::replyWith(FakeReply::raw(
                             200, R"({"success":false,"message":"error_product_name_exists"})", "application/json")));
        const auto units = unitsFrom("1:Ly:1,2:Chai:0");
        // Row 1 creates XL and is then refused, row 2 finds it as "xl", row 3 has neither name nor
        // readable price, and row 4 needs no extra unit.
        const QList<MenuImageImportRow> rows{rowFrom("Trà đào", "M=30000;XL=45000"),
                                             rowFrom("Trà vải", "M=32000;xl=47000"), rowFrom("  ", "=abc"),
                                             rowFrom("Bạc xỉu", "=29000")};
        QList<int> progress;
        // The flag picks the language of the messages: true gives Vietnamese here, and false gives
        // English in the next test.
        const MenuImageImportResult result = runTask(MenuImageImportLogic::importRows(
            target, true, [&](int percent) { progress << percent; }, units, rows));
        QCOMPARE(progress, QList<int>({25, 50, 75, 100}));
        QCOMPARE(result.total, 4);
        QCOMPARE(result.successCount, 2);
        // The nameless row's error has no name before it, and it did not stop the row after it.
        QCOMPARE(result.errors, QStringList({"Trà đào: Tên sản phẩm đã tồn tại", "Thiếu giá bán."}));
        QCOMPARE(unitCreations(), 1);
        // XL stays in the list although the product it was created for was refused.
        QCOMPARE(units->size(), 3);
        QCOMPARE(units->last().name, QString("XL"));
        QCOMPARE(units->last().isDefault, std::optional<QString>("0"));
        // Both sized rows were sent with the one new unit.
        const QList<FakeRequest> creates = f->fake.requestsTo("POST", "/api/product");
        // Rows 1, 2 and 4 were sent; row 3 was turned down before any request.
        QCOMPARE(creates.size(), 3);
        const auto unitIdOf = [](const FakeRequest &r) {
            return r.jsonObject()["extra_product_unit_products"][0]["product_unit_id"].toInteger();
        };
        QCOMPARE(unitIdOf(creates[0]), unitIdOf(creates[1]));
        // The list keeps ids as text and the request sends them as numbers, hence the conversion.
        QCOMPARE(QString::number(unitIdOf(creates[1])), units->last().id);
    }

    // Progress rounds halves away from zero; a failure in English; a failed unit creation is
    // the row's failure; nothing to import reports nothing.
    void importProgressAndFailures() {
        QList<int> progress;
        const auto record = [&](int percent) { progress << percent; };
        f->fake.failNext("POST", "/api/product",
                         FakeFault::replyWith(FakeReply::raw(
                             200, R"({"success":false,"message":"error_product_name_exists"})", "application/json")));
        // Hits the "Size XL" unit of the second row, so that row fails before its product is sent.
        f->fake.failNext("POST", "/api/catalog/product-unit", FakeFault::status(500, R"({"message":"Lỗi máy chủ"})"));
        const QList<MenuImageImportRow> rows{rowFrom("Cacao", "=30000"), rowFrom("Trà", "M=1;Size XL=2"),
                                             rowFrom("Matcha", "=45000")};
        const MenuImageImportResult result = runTask(
            MenuImageImportLogic::importRows(target, false, record, unitsFrom("1:Ly:1"), rows));
        // One row of three is 33.3 percent and two are 66.7, which give 33 and 67. Failed rows
        // move the progress on as well.
        QCOMPARE(progress, QList<int>({33, 67, 100}));
        QCOMPARE(result.successCount, 1);
        // The known error code is translated, while the server's own message is passed on as it
        // came, even with English chosen.
        QCOMPARE(result.errors, QStringList({"Cacao: Product name already exists", "Trà: Lỗi máy chủ"}));

        // Emptied so that the last check sees only what the run without rows reports.
        progress.clear();
        const MenuImageImportResult none = runTask(
            MenuImageImportLogic::importRows(target, false, record, unitsFrom("1:Ly:1"), {}));
        QCOMPARE(none, MenuImageImportResult());
        QVERIFY(progress.isEmpty());
    }
};

QEV_TEST_CLASS(MenuImageImportLogicTest)
#include "test_menu_image_import_logic.moc"
