/*
 * Drives a ProductRemoteDataSource against a fake back office whose store, recorded requests and
 * injected faults the tests can read and set. Each run starts from a fresh fixture with the same
 * three products. The reply and failure tables name an operation by a short word: pathOf() says
 * where to plant the fault, runOperation() makes the call and turns its result or failure into one
 * line of text. The other tests call the source directly and then look at the last request, so
 * that check must come before the next call. The lifecycle test is one long chain in which later
 * steps rely on the ids and links made earlier.
 */
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/sync_fake_data.h"
#include "catalog_fixture.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "image_bytes.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;

// Table columns and QFETCH carry their values through Qt's meta-type system, so the types used as
// columns are declared to it.
Q_DECLARE_METATYPE(FakeReply)
Q_DECLARE_METATYPE(std::optional<QString>)

using testsupport::CatalogFixture;
using testsupport::obj;
using testsupport::outcomeOf;
using testsupport::reply;
using testsupport::runTask;
using testsupport::val;

namespace {

// Keeps the order of the list, so a comparison of names checks the sorting as well. A record
// without a name still takes a place, as "-".
QStringList namesOf(const QList<ProductDto> &products) {
    QStringList names;
    for (const ProductDto &p : products) names << p.name.value_or("-");
    return names;
}

// Three products the way the back office keeps them: a drink with two sizes and a picture under
// "avatar", a cake, and a drink taken off the menu.
void seedCatalog(PosStoreData &store) {
    store.productCategories = {obj("{'product_category_id':2,'category_name':'Trà'}")};
    // The lifecycle test counts on this being the only unit: the one it creates gets id 2.
    store.productUnits = {obj("{'product_unit_id':'1','unit_name':'Ly'}")};
    // These two ids are the menus a product can be linked to; the lifecycle test uses "99" as one
    // that does not exist.
    store.favourites = {obj("{'favourite_id':'11','favourite_name':'Bán chạy'}"),
                        obj("{'favourite_id':'12','favourite_name':'Đồ uống mát'}")};
    // Ids come in both forms on purpose of the checks below: 301 is a number, 302 and 303 are
    // texts, and the category link '2' is a text while the category's own id is a number. 303 is
    // the highest, so the first product created becomes 304. 302 is the one runOperation() works
    // on.
    store.products = {
        obj("{'product_id':301,'product_code':'TR01','product_name':'Trà đào cam sả','default_product_category_id':'2',"
            "'disp_status':'1','avatar':'/uploads/products/TR01.jpg','product_unit_products':["
            "{'product_unit_id':'3011','unit_name':'Nhỏ','price':'39000.00','default_unit':'1','barcode':'893501'},"
            "{'product_unit_id':'3012','unit_name':'Lớn','price':'45000.00','default_unit':'0'}],"
            "'toppings':[{'topping_id':'1','topping_name':'Đường','options':[]},{'topping_id':'3','topping_name':'Topping','options':[]}]}"),
        obj("{'product_id':'302','product_code':'BK03','product_name':'Bánh flan','disp_status':'1',"
            "'product_unit_products':[{'product_unit_id':'3021','unit_name':'Cái','price':'18000.00','default_unit':'1'}]}"),
        obj("{'product_id':'303','product_code':'CF99','product_name':'Cà phê trứng','disp_status':'0',"
            "'product_unit_products':[{'product_unit_id':'3031','unit_name':'Ly','price':'35000','default_unit':'1'}]}"),
    };
    // Links product 302 to menu 11. The lifecycle test reads this link at its end to see that work
    // on another product left it alone.
    store.favouriteItems.insert("11", {obj("{'item_id':'302','item_type':'2','position':1}")});
}
} // namespace

// Holds one fixture and one source per run; the slots share nothing else, so they can run alone or
// in any order.
class ProductRemoteDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> f;
    // Built from the fixture's registry, so it must be gone before the fixture is. Being declared
    // later it is destroyed first, and cleanup() follows the same order.
    std::unique_ptr<ProductRemoteDataSource> source;

    // These numbers show up in the expected requests: the account as 501, the store as locationId
    // 101.
    static constexpr qint64 accountId = CatalogFixture::accountId;
    static constexpr qint64 storeId = CatalogFixture::storeId;
    // The text key picks the session a call runs under, whereas the numeric account id travels in
    // request bodies. accountWithoutSession() passes a key with no session in its place.
    const QString key = CatalogFixture::accountKey;

    // Runs one operation against product 302 with fixed arguments; "ok:<result>" or the failure.
    // The failure reads as `outcome` gives it (its message, or the shop's words).
    QString runOperation(const QString &op, const QString &account,
                         const std::function<QString(const std::function<void()> &)> &outcome = outcomeOf) {
        // The callback handed to `outcome` returns nothing, so the value leaves through this
        // captured variable. Operations without a result leave it empty and end as plain "ok:".
        QString result;
        const QString ended = outcome([&] {
            if (op == "search") {
                result = namesOf(runTask(source->searchProductsCatalog(account, accountId, storeId, {}))).join(',');
            } else if (op == "getProduct") {
                // A product read without a name still counts as success and shows "-".
                result = runTask(source->getProductById(account, storeId, "302")).name.value_or("-");
            } else if (op == "unitRows") {
                // Only the number of rows is reported; the tables use it to see which entries were
                // kept.
                result = QString::number(runTask(source->getProductUnitProducts(account, storeId, "302")).size());
            } else if (op == "favouriteIds") {
                result = runTask(source->getProductFavouriteIds(account, storeId, "302")).join(',');
            } else if (op == "toppingIds") {
                result = runTask(source->getProductToppingIds(account, storeId, "302")).join(',');
            } else if (op == "setToppings") {
                runTask(source->updateProductToppings(account, accountId, storeId, "302", {"1"}));
            } else if (op == "setFavourites") {
                runTask(source->updateProductFavourites(account, accountId, {"11"}, storeId, "302"));
            } else if (op == "image") {
                runTask(source->updateProductImage(account, "a.jpg", "JPEGDATA", "302"));
            } else if (op == "create") {
                result = runTask(
                             source->createProduct(account, accountId, obj("{'product_name':'Trà chanh'}"), storeId))
                             .value_or("<none>");
            } else if (op == "update") {
                runTask(source->updateProduct(account, accountId, obj("{'product_name':'Bánh flan caramel'}"), storeId,
                                              "302"));
            } else if (op == "delete") {
                runTask(source->deleteProduct(account, storeId, "302"));
            } else if (op == "createUnit") {
                const auto id = runTask(source->createCatalogProductUnit(account, accountId, storeId, "Chai"));
                result = id ? QString::number(*id) : QStringLiteral("<none>");
            } else if (op == "analyze") {
                // One real photo is needed here, because with an empty list the source sends no
                // request and a planted reply would never be used.
                const auto items = runTask(source->analyzeMenuImage(
                    account, accountId, {{testsupport::jpegBytes(), "menu.jpg"}}, storeId, {}));
                QStringList names;
                for (const QJsonObject &item : items) names << item.value("product_name").toString();
                result = names.join(',');
            } else {
                // A misspelt word in a table stops the run; without this it would come out as a
                // successful "ok:".
                qFatal("unknown operation");
            }
        });
        // Only success gets the "ok:" prefix. A failure is passed on as `outcome` worded it, for
        // example "Server|Máy chủ báo lỗi".
        return ended == "ok" ? "ok:" + result : ended;
    }

    // Must know the same words as runOperation(). Several share a path and differ only in HTTP
    // method, such as getProduct, update and delete, so the tables plant their faults for any
    // method.
    static QString pathOf(const QString &op) {
        static const QHash<QString, QString> paths{{"search", "/api/product/search"},
                                                   {"getProduct", "/api/product/302"},
                                                   {"unitRows", "/api/product/302/units"},
                                                   {"favouriteIds", "/api/favourite/product/302/favourites"},
                                                   {"toppingIds", "/api/product/302/toppings"},
                                                   {"setToppings", "/api/product/302/toppings"},
                                                   {"setFavourites", "/api/favourite/product/302/favourites"},
                                                   {"image", "/api/product/update-image/302"},
                                                   {"create", "/api/product"},
                                                   {"update", "/api/product/302"},
                                                   {"delete", "/api/product/302"},
                                                   {"createUnit", "/api/catalog/product-unit"},
                                                   {"analyze", "/api/product/analyze-menu-image"}};
        // An unlisted word gives an empty path here, not an error.
        return paths.value(op);
    }

private Q_SLOTS:
    // Runs before every slot and every table row, so changes to the store, faults and recorded
    // requests do not carry over.
    void init() {
        f = std::make_unique<CatalogFixture>();
        seedCatalog(f->store());
        source = std::make_unique<ProductRemoteDataSource>(f->registry);
    }
    // Qt calls this after a failed check too, so the order of teardown also holds when a test
    // stops halfway.
    void cleanup() {
        source.reset();
        f.reset();
    }

    // One request, one page of 500 sorted by name; the rows come back as records with their
    // nested units flattened and the picture taken from "avatar".
    void searchReadsOnePageOfTheCatalog() {
        // Blank search text means no filter. The comparison of the whole body below shows that no
        // searchText key is sent at all.
        const QList<ProductDto> all = runTask(source->searchProductsCatalog(key, accountId, storeId, "   "));
        // The product taken off the menu is listed too; the catalog search does not hide it.
        QCOMPARE(namesOf(all), QStringList({"Bánh flan", "Cà phê trứng", "Trà đào cam sả"}));
        const FakeRequest request = f->fake.lastRequest();
        QCOMPARE(request.path, QString("/api/product/search"));
        // The store goes out twice, in the query and in the body.
        QCOMPARE(request.queryValue("locationId"), QString("101"));
        QCOMPARE(request.jsonObject(),
                 obj("{'params':{'paging':{'pageNumber':1,'pageSize':500},'sort':{'product_name':'asc'}},"
                     "'accountId':501,'locationId':101}"));

        // Third by name, as the list above has just confirmed; the checks that follow depend on
        // that order.
        const ProductDto &tea = all[2];
        // The store holds this id as the number 301, yet the record has it as text. The reader
        // refuses numeric ids, so the text form must be in place before the row is read.
        QCOMPARE(tea.id, std::optional<QString>("301"));
        QCOMPARE(tea.imageUrl, std::optional<QString>("/uploads/products/TR01.jpg"));
        // The seeded product has no price of its own: 39000 and "Nhỏ" are those of its default
        // unit, and '39000.00' is read as a number.
        QCOMPARE(tea.price, 39000.0);
        QCOMPARE(tea.unit, std::optional<QString>("Nhỏ"));
        QVERIFY(tea.isActive);
        QCOMPARE(tea.defaultCategory->value("category_name").toString(), QString("Trà"));
        QCOMPARE(tea.units.size(), 2);
        QCOMPARE(tea.units[1].id, std::optional<QString>("3012"));
        QCOMPARE(tea.units[1].name, std::optional<QString>("Lớn"));
        QCOMPARE(tea.units[1].price, 45000.0);
        // disp_status '0' in the seed ends up as an inactive record.
        QVERIFY(!all[1].isActive);

        // The text is trimmed before it is sent, and the lower-case "trà" still finds "Trà đào cam
        // sả".
        const QList<ProductDto> found = runTask(source->searchProductsCatalog(key, accountId, storeId, "  trà "));
        QCOMPARE(namesOf(found), QStringList({"Trà đào cam sả"}));
        QCOMPARE(f->fake.lastRequest().jsonObject().value("params").toObject().value("searchText").toString(),
                 QString("trà"));

        // Rows paged under "data"."data" read the same.
        f->fake.state().feature<FakeCatalogData>().nestedSearchRows = true;
        QCOMPARE(runTask(source->searchProductsCatalog(key, accountId, storeId, {})), all);
    }

    // Only the first page: a catalog larger than 500 shows its first 500 by name.
    void searchStopsAtFiveHundred() {
        QList<QJsonObject> rows;
        // The numbers are padded to three digits so that order by name equals order by number. The
        // 500th name is then "SP 499"; without padding "SP 10" would sort before "SP 2".
        for (int i = 0; i < 620; ++i)
            rows.append(QJsonObject{{"product_id", QString::number(1000 + i)},
                                    {"product_name", QStringLiteral("SP %1").arg(i, 3, 10, QLatin1Char('0'))}});
        f->store().products = rows;
        const QList<ProductDto> page = runTask(source->searchProductsCatalog(key, accountId, storeId, {}));
        QCOMPARE(page.size(), 500);
        QCOMPARE(page.last().name, std::optional<QString>("SP 499"));
        // The full page must not lead to a request for a second one.
        QCOMPARE(f->fake.requestsTo("POST", "/api/product/search").size(), 1);
    }

    // Replies as the back office may send them, and what each operation makes of them: the rows
    // and ids read, or the failure as the shop reads it. A refused or unreadable reply is never
    // an empty result, and a write answered by a body that is not JSON is never done.
    void replies_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("expected");
        // The expected failures in this table have two parts, the kind and the words the shop
        // sees, because replies() uses shopOutcomeOf. The table of failures() has three.
        const QString unreadable = "Server|Máy chủ trả lời dữ liệu không đọc được";
        const QString refused = "Server|Máy chủ báo lỗi";
        // Used when the reply as a whole can be read but the single record in it cannot.
        const QString unreadableRow = "Server|Máy chủ gửi một dòng dữ liệu không đọc được";

        QTest::newRow("search: a refusal fails with its words")
            << "search" << reply("{'success':false,'message':'Hết phiên làm việc'}") << "Server|Hết phiên làm việc";
        // The success flag is looked at before the data, so rows that come with a refusal are not
        // used. Without a message the general wording stands in.
        QTest::newRow("search: a refusal with rows fails")
            << "search" << reply("{'success':false,'data':[{'product_id':'1','product_name':'A'}]}") << refused;
        QTest::newRow("search: a list body fails") << "search" << reply("[{'product_id':'1'}]") << unreadable;
        // An object with no list inside is a failure, while the empty list in the next row is a
        // true answer of no products.
        QTest::newRow("search: data without rows fails")
            << "search" << reply("{'success':true,'data':{'count':3}}") << unreadable;
        QTest::newRow("search: no rows at all") << "search" << reply("{'success':true,'data':[]}") << "ok:";
        // Of five entries two survive. B has a numeric id, 'x' is no object and C has a text as
        // flag, so those are dropped; D stays because an empty unit is readable.
        QTest::newRow("search: damaged rows are left out")
            << "search"
            << reply("{'data':[{'product_name':'A'},{'product_id':5,'product_name':'B'},'x',"
                     "{'product_name':'C','is_active':'1'},{'product_name':'D','units':[{}]}]}")
            << "ok:A,D";
        // The ids 7, T2 and 7 come through in reply order. The empty id and the row without one
        // are skipped, and the repeated 7 is kept, since nothing removes duplicates.
        QTest::newRow("topping ids: numbers kept as text, empty ones skipped, nested rows read")
            << "toppingIds"
            << reply(
                   "{'data':{'data':[{'topping_id':7},{'topping_id':''},{'x':1},{'topping_id':'T2'},{'topping_id':7}]}}")
            << "ok:7,T2,7";
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: going through one would give
        // ...992. The second id arrives as text and must stay as it is.
        QTest::newRow("topping ids: every digit of a large id")
            << "toppingIds" << reply("{'data':[{'topping_id':9007199254740993},{'topping_id':'9007199254740995'}]}")
            << "ok:9007199254740993,9007199254740995";
        QTest::newRow("topping ids: a refusal with rows fails")
            << "toppingIds" << reply("{'success':false,'data':[{'topping_id':1}]}") << refused;
        QTest::newRow("topping ids: an HTML page fails") << "toppingIds" << FakeReply::text("<html>") << unreadable;
        // Only the empty id is dropped. The single space is kept, which is why the expected text
        // ends in a comma and a space.
        QTest::newRow("favourite ids: blank kept, empty dropped")
            << "favouriteIds" << reply("{'data':[{'favourite_id':12},{'favourite_id':''},{'favourite_id':' '}]}")
            << "ok:12, ";
        QTest::newRow("favourite ids: data not a list fails")
            << "favouriteIds" << reply("{'success':true,'data':'none'}") << unreadable;
        QTest::newRow("unit rows: a list nested under data is read")
            << "unitRows" << reply("{'data':{'data':[{'product_unit_id':'1'}]}}") << "ok:1";
        // Two of the four entries are objects, so the count is 2.
        QTest::newRow("unit rows: only objects") << "unitRows" << reply("{'data':[{'a':1},2,'x',{'b':2}]}") << "ok:2";
        QTest::newRow("unit rows: a refusal fails")
            << "unitRows" << reply("{'success':false,'data':[{'a':1}]}") << refused;

        // A successful reply with null data has its own wording, separate from a body that cannot
        // be read.
        QTest::newRow("get: data null is no such product")
            << "getProduct" << reply("{'success':true,'data':null}") << "Server|Không tìm thấy dữ liệu";
        QTest::newRow("get: body not an object") << "getProduct" << reply("'oops'") << unreadable;
        // A search would leave this row out and go on. Here it is the only record asked for, so
        // the call fails.
        QTest::newRow("get: numeric id cannot be read")
            << "getProduct" << reply("{'data':{'product_id':302}}") << unreadableRow;
        QTest::newRow("get: blank picture takes the avatar")
            << "getProduct" << reply("{'success':true,'data':{'product_name':'Flan','image_url':' ','avatar':'a.jpg'}}")
            << "ok:Flan";
        // A refusal is never read as the product, whatever it carries.
        QTest::newRow("get: refused, with a product")
            << "getProduct" << reply("{'success':false,'data':{'product_name':'Flan'}}") << refused;

        // The numeric id is turned into text, the form in which the other calls take product ids.
        QTest::newRow("create: numeric id as text")
            << "create" << reply("{'success':true,'data':{'product_id':42}}") << "ok:42";
        QTest::newRow("create: an id beyond 2^53 keeps every digit")
            << "create" << reply("{'success':true,'data':{'product_id':9007199254740993}}") << "ok:9007199254740993";
        QTest::newRow("create: no id") << "create" << reply("{'success':true,'data':{'name':'x'}}") << "ok:<none>";
        // An empty body counts as done for a write, while one that holds something other than JSON
        // does not.
        QTest::newRow("create: an empty body is done, without an id")
            << "create" << FakeReply::raw(200, "", "") << "ok:<none>";
        QTest::newRow("create: refusal without message") << "create" << reply("{'success':false}") << refused;
        QTest::newRow("create: refusal with message")
            << "create" << reply("{'success':false,'message':'Mã sản phẩm đã tồn tại'}")
            << "Server|Mã sản phẩm đã tồn tại";
        QTest::newRow("create: text that is not JSON is not done") << "create" << FakeReply::text("OK") << unreadable;
        // The update returns nothing to its caller, so the shape of the body does not matter as
        // long as it parses and carries no refusal.
        QTest::newRow("update: any JSON that does not refuse is done") << "update" << reply("[]") << "ok:";
        QTest::newRow("update: refusal") << "update" << reply("{'success':false}") << refused;
        // The text breaks off in the middle of "true". It must not pass as done just because the
        // status is 200.
        QTest::newRow("update: broken JSON is not done")
            << "update" << FakeReply::raw(200, "{\"success\":tru", "application/json") << unreadable;
        QTest::newRow("image: an empty body is done") << "image" << FakeReply::text("") << "ok:";
        QTest::newRow("image: refusal") << "image" << reply("{'success':false}") << refused;
        QTest::newRow("image: an HTML page is not done") << "image" << FakeReply::text("<html>") << unreadable;
        QTest::newRow("toppings: an empty body is done") << "setToppings" << FakeReply::text("") << "ok:";
        QTest::newRow("toppings: refusal") << "setToppings" << reply("{'success':false}") << refused;
        QTest::newRow("toppings: an HTML page is not done")
            << "setToppings" << FakeReply::text("<html><body>Portal</body></html>") << unreadable;
        // Only a text is used as the server's words; the number 404 is ignored and the general
        // wording takes its place.
        QTest::newRow("favourites: refusal with a numeric message")
            << "setFavourites" << reply("{'success':false,'message':404}") << refused;
        QTest::newRow("delete: an empty body is done") << "delete" << FakeReply::raw(200, "", "") << "ok:";
        QTest::newRow("delete: a text that is not JSON is not done")
            << "delete" << FakeReply::text("deleted") << unreadable;
        QTest::newRow("delete: refusal") << "delete" << reply("{'success':false}") << refused;

        QTest::newRow("unit: integer id") << "createUnit" << reply("{'data':{'product_unit_id':7}}") << "ok:7";
        QTest::newRow("unit: text id") << "createUnit" << reply("{'data':{'product_unit_id':'7'}}") << "ok:7";
        // Cut towards zero, not rounded: 7.9 gives 7, not 8.
        QTest::newRow("unit: fraction cut") << "createUnit" << reply("{'data':{'product_unit_id':7.9}}") << "ok:7";
        // 1e300 does not fit a qint64, and converting such a double is undefined in C++, so the id
        // has to be given up before any cast.
        QTest::newRow("unit: id beyond 64 bits")
            << "createUnit" << reply("{'data':{'product_unit_id':1e300}}") << "ok:<none>";
        // The whole text must be an integer; '7a' is not read as 7.
        QTest::newRow("unit: text that is no integer")
            << "createUnit" << reply("{'data':{'product_unit_id':'7a'}}") << "ok:<none>";
        // The quotes make this a valid JSON value, so the write is done. The next row sends the
        // same word bare, and that fails.
        QTest::newRow("unit: a JSON text is done, without an id") << "createUnit" << reply("'done'") << "ok:<none>";
        QTest::newRow("unit: text that is not JSON is not done")
            << "createUnit" << FakeReply::text("done") << unreadable;
        QTest::newRow("unit: refusal") << "createUnit" << reply("{'success':false}") << refused;

        QTest::newRow("analyze: refusal without message") << "analyze" << reply("{'success':false}") << refused;
        QTest::newRow("analyze: refusal with message")
            << "analyze" << reply("{'success':false,'message':'Ảnh quá mờ'}") << "Server|Ảnh quá mờ";
        // The items must be the list under "data" itself; a list one level deeper, under 'items',
        // is not looked for.
        QTest::newRow("analyze: data an object fails")
            << "analyze" << reply("{'success':true,'data':{'items':[]}}") << unreadable;
        // Texts, numbers and nulls are left out without failing the call, so one usable dish still
        // comes through.
        QTest::newRow("analyze: only objects are kept")
            << "analyze" << reply("{'data':['Trà',12,{'product_name':'Bạc xỉu'},null]}") << "ok:Bạc xỉu";
        QTest::newRow("analyze: body not an object") << "analyze" << FakeReply::text("<html>") << unreadable;
    }
    void replies() {
        QFETCH(QString, op);
        QFETCH(FakeReply, answer);
        QFETCH(QString, expected);
        // The planted reply stands in for the fake's own answer, for any method on this path.
        f->fake.failNext("*", pathOf(op), FakeFault::replyWith(answer));
        QCOMPARE(runOperation(op, key, testsupport::shopOutcomeOf), expected);
        // Proves that the planted reply was really used. With a wrong path the fake would answer
        // from its seeded store, and an "ok" row could pass for the wrong reason.
        QCOMPARE(f->fake.faultHits("*", pathOf(op)), 1);
    }

    // Transport failures and failures before the request, as every operation reports them.
    void failures_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected");
        // Every word that pathOf() and runOperation() know; a new operation has to be added here
        // as well to get its 404 check.
        const QStringList ops{"search",      "getProduct",    "unitRows", "favouriteIds", "toppingIds",
                              "setToppings", "setFavourites", "image",    "create",       "update",
                              "delete",      "createUnit",    "analyze"};
        // A 404 reads the same for all operations, even those about units or menus, and the
        // server's "Route missing" is not passed on.
        for (const QString &op : ops)
            QTest::addRow("%s: 404", qPrintable(op)) << op << FakeFault::status(404, "{\"message\":\"Route missing\"}")
                                                     << "NotFound|Product not found|NOT_FOUND";
        // The three parts are kind, message and code. For a server error the code is the HTTP
        // status as text.
        QTest::newRow("500 with a message")
            << "search" << FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}") << "Server|Lỗi máy chủ|500";
        // The body is no JSON object, so there is no message to take, and its plain text is not
        // shown either.
        QTest::newRow("500 without an object")
            << "create" << FakeFault::plainText(500, "Bad gateway") << "Server|Server error|500";
        QTest::newRow("401") << "delete" << FakeFault::status(401, "{\"message\":\"Token expired\"}")
                             << "Unauthorized|Token expired|UNAUTHORIZED";
        // The fake accepts the request and leaves it unanswered, so this row ends only when the
        // client's own time limit runs out.
        QTest::newRow("no reply in time") << "update" << FakeFault::stall() << "Timeout|Request timeout|TIMEOUT";
    }
    void failures() {
        QFETCH(QString, op);
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        // The fault stays in place for the whole call, so a second request to the same path would
        // meet it too.
        f->fake.failAlways("*", pathOf(op), fault);
        QCOMPARE(runOperation(op, key), expected);
        f->fake.clearFaults();
    }

    // Each operation puts its own prefix before the shared reason, so all of them are listed one
    // by one.
    void accountWithoutSession_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("search") << "search"
                                << "Failed to search products catalog: ";
        QTest::newRow("toppingIds") << "toppingIds"
                                    << "Failed to get product toppings: ";
        QTest::newRow("setToppings") << "setToppings"
                                     << "Failed to update product toppings: ";
        QTest::newRow("setFavourites") << "setFavourites"
                                       << "Failed to update product favourites: ";
        QTest::newRow("image") << "image"
                               << "Failed to update product image: ";
        QTest::newRow("create") << "create"
                                << "Failed to create product: ";
        QTest::newRow("update") << "update"
                                << "Failed to update product: ";
        QTest::newRow("delete") << "delete"
                                << "Failed to delete product: ";
        QTest::newRow("createUnit") << "createUnit"
                                    << "Failed to create product unit: ";
        QTest::newRow("getProduct") << "getProduct"
                                    << "Failed to get product: ";
        QTest::newRow("unitRows") << "unitRows"
                                  << "Failed to get product units: ";
        QTest::newRow("favouriteIds") << "favouriteIds"
                                      << "Failed to get product favourites: ";
        QTest::newRow("analyze") << "analyze"
                                 << "Failed to analyze menu image: ";
    }
    void accountWithoutSession() {
        QFETCH(QString, op);
        QFETCH(QString, prefix);
        // Counted before the call, because the point is that the missing session is noticed
        // without anything being sent.
        const int before = f->fake.requests().size();
        // For "delete" this reads "Server|Failed to delete product: No active session for account
        // ghost|-"; the last "-" stands where other failures have a code.
        QCOMPARE(runOperation(op, "ghost"), "Server|" + prefix + "No active session for account ghost|-");
        QCOMPARE(f->fake.requests().size(), before);
    }

    // A product's whole life through the back office: a unit made on the fly, create, read,
    // edit, topping and menu links, delete.
    void productLifecycle() {
        // The spaces around the name are there to be trimmed: the body checked below carries just
        // "Chai".
        const std::optional<qint64> unitId = runTask(
            source->createCatalogProductUnit(key, accountId, storeId, "  Chai "));
        QCOMPARE(unitId, std::optional<qint64>(2));
        QCOMPARE(
            f->fake.lastRequest().jsonObject(),
            obj("{'unit_name':'Chai','description':'','unit_type':'1','time_qty':'0','locationId':101,'accountId':501}"));
        // The name differs only in its first letter's case and still counts as taken.
        QCOMPARE(outcomeOf([&] { runTask(source->createCatalogProductUnit(key, accountId, storeId, "chai")); }),
                 "Server|Đơn vị tính đã tồn tại|-");

        // The form carries a wrong location_id, 999, to show that the store passed as an argument
        // wins. Its extra row uses unit 2, which the call above has just created.
        QJsonObject form = obj(
            "{'product_name':'Trà sữa','product_code':'TS01','default_price_row_unit_name':'M',"
            "'product_type':'1','price':35000,'default_product_unit_id':1,'default_product_category_id':2,"
            "'location_id':999,'extra_product_unit_products':[{'default_unit':'0','unit_name':'Chai',"
            "'product_unit_id':2,'quantity':1,'price':42000}]}");
        const std::optional<QString> id = runTask(source->createProduct(key, accountId, form, storeId));
        // One above the highest seeded id, 303. The steps that follow reuse this id.
        QCOMPARE(id, std::optional<QString>("304"));
        const QJsonObject sent = f->fake.lastRequest().jsonObject();
        QCOMPARE(sent.value("location_id"), QJsonValue(101));
        QCOMPARE(sent.value("account_id"), QJsonValue(501));
        QCOMPARE(sent.value("product_name"), QJsonValue("Trà sữa"));
        // The source fills in the store and account on a copy; the caller's form keeps its 999.
        QCOMPARE(form.value("location_id"), QJsonValue(999));
        // Sending the same form again repeats the code TS01, and the fake refuses it in its own
        // words.
        QCOMPARE(outcomeOf([&] { runTask(source->createProduct(key, accountId, form, storeId)); }),
                 "Server|Mã sản phẩm đã tồn tại|-");
        // The new product is the till's too, and the next sync pull reports it.
        QVERIFY(std::any_of(f->store().products.begin(), f->store().products.end(),
                            [&](const QJsonObject &row) { return row.value("product_id") == QJsonValue(*id); }));
        // Looks the row up anew on each call, so the same helper shows the state after the create
        // and again after the delete.
        const auto pulled = [&] {
            return f->fake.state().feature<FakeSyncData>().account(int(accountId)).records["product"].value(*id).row;
        };
        QCOMPARE(pulled().value("product_name").toString(), QString("Trà sữa"));

        ProductDto product = runTask(source->getProductById(key, storeId, *id));
        QCOMPARE(product.name, std::optional<QString>("Trà sữa"));
        QCOMPARE(product.price, 35000.0);
        // The main unit and the single extra row of the form together make two, with the extra one
        // second.
        QCOMPARE(product.units.size(), 2);
        QCOMPARE(product.units[1].name, std::optional<QString>("Chai"));
        QCOMPARE(product.units[1].price, 42000.0);
        QCOMPARE(product.defaultCategory->value("category_name").toString(), QString("Trà"));
        QCOMPARE(f->fake.lastRequest().queryValue("locationId"), QString("101"));
        QCOMPARE(runTask(source->getProductUnitProducts(key, storeId, *id)).size(), 2);

        // The stray product_id 'x' in the changes is overwritten by the id the call names, as the
        // request body shows.
        runTask(source->updateProduct(
            key, accountId, obj("{'product_name':'Trà sữa trân châu','price':38000,'product_id':'x'}"), storeId, *id));
        QCOMPARE(f->fake.lastRequest().method, QByteArray("PUT"));
        QCOMPARE(f->fake.lastRequest().jsonObject().value("product_id"), QJsonValue(*id));
        // Read again from the server, since the update itself returns no record.
        product = runTask(source->getProductById(key, storeId, *id));
        QCOMPARE(product.name, std::optional<QString>("Trà sữa trân châu"));
        QCOMPARE(product.price, 38000.0);

        // The blank entry is dropped before sending, so only toppings 1 and 3 are in the body.
        runTask(source->updateProductToppings(key, accountId, storeId, *id, {"1", " ", "3"}));
        QCOMPARE(f->fake.lastRequest().jsonObject(),
                 obj("{'accountId':501,'locationId':101,'toppings':[{'topping_id':'1'},{'topping_id':'3'}]}"));
        QCOMPARE(runTask(source->getProductToppingIds(key, storeId, *id)), QStringList({"1", "3"}));
        // An empty list is sent as an empty array, not left out; that is what removes the links
        // made above.
        runTask(source->updateProductToppings(key, accountId, storeId, *id, {}));
        QCOMPARE(f->fake.lastRequest().jsonObject().value("toppings"), QJsonValue(QJsonArray()));
        QCOMPARE(runTask(source->getProductToppingIds(key, storeId, *id)), QStringList());

        // The empty id is dropped and the rest go out in the caller's order, 12 before 11. The
        // read below returns 11 before 12, so the order sent is not kept.
        runTask(source->updateProductFavourites(key, accountId, {"12", "", "11"}, storeId, *id));
        QCOMPARE(f->fake.lastRequest().jsonObject(),
                 obj("{'accountId':501,'locationId':101,'favourites':[{'favourite_id':'12'},{'favourite_id':'11'}]}"));
        QCOMPARE(runTask(source->getProductFavouriteIds(key, storeId, *id)), QStringList({"11", "12"}));
        // An id the store does not know fails the write, and the refusal names it.
        QCOMPARE(outcomeOf([&] { runTask(source->updateProductFavourites(key, accountId, {"99"}, storeId, *id)); }),
                 "Server|Không tìm thấy thực đơn: 99|-");

        runTask(source->deleteProduct(key, storeId, *id));
        QCOMPARE(f->fake.lastRequest().method, QByteArray("DELETE"));
        // The sync record stays after the delete and is marked as deleted, so a later pull can
        // report the removal.
        QVERIFY(pulled().value("deleted").toBool());
        QCOMPARE(outcomeOf([&] { runTask(source->getProductById(key, storeId, *id)); }),
                 "Server|Không tìm thấy sản phẩm|-");
        // Deleting twice is a failure, not a silent success.
        QCOMPARE(outcomeOf([&] { runTask(source->deleteProduct(key, storeId, *id)); }),
                 "Server|Không tìm thấy sản phẩm|-");
        QCOMPARE(runTask(source->getProductFavouriteIds(key, storeId, "302")), QStringList({"11"}));
    }

    // A product id above 2^53 keeps every digit from the search to the writes that name it.
    void largeIdsKeepEveryDigit() {
        // 2^53 + 1, the first whole number a double cannot hold. Rounding anywhere along the way
        // would turn its last digits into 992 and name another product.
        const QString big = "9007199254740993";
        f->store().products.append(obj("{'product_id':'9007199254740993','product_name':'Trà lớn'}"));
        const QList<ProductDto> found = runTask(source->searchProductsCatalog(key, accountId, storeId, "Trà lớn"));
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().id, std::optional<QString>(big));
        runTask(source->updateProductToppings(key, accountId, storeId, *found.first().id, {"1"}));
        // The id found by the search is used for this write, so the path shows that no step in
        // between changed it.
        QCOMPARE(f->fake.lastRequest().path, "/api/product/" + big + "/toppings");
        QCOMPARE(runTask(source->getProductToppingIds(key, storeId, big)), QStringList({"1"}));
        runTask(source->deleteProduct(key, storeId, big));
        QCOMPARE(f->fake.lastRequest().path, "/api/product/" + big);
        // The delete reached the right row: the same search that found one product now finds none.
        QVERIFY(runTask(source->searchProductsCatalog(key, accountId, storeId, "Trà lớn")).isEmpty());
    }

    // Ids travel as one path segment whatever they hold.
    void idsStayOneSegment() {
        // No product has the id used below, so any GET gets this prepared answer and only the
        // request path matters.
        f->fake.failNext("GET", "*", FakeFault::replyWith(reply("{'data':{'product_name':'x'}}")));
        runTask(source->getProductById(key, storeId, "a/b?c"));
        // The slash becomes %2F and the question mark %3F. Unescaped, "a/b?c" would add a path
        // segment and turn "c" into a query.
        QCOMPARE(f->fake.lastRequest().path, QString("/api/product/a%2Fb%3Fc"));
    }

    // The picture as the server receives it: one file part "image" under a clean file name.
    void imageUpload_data() {
        QTest::addColumn<std::optional<QString>>("fileName");
        QTest::addColumn<QString>("received");
        QTest::newRow("name kept, trimmed") << std::optional<QString>("  trà đào.png ") << "trà đào.png";
        QTest::newRow("no name") << std::optional<QString>() << "product.jpg";
        QTest::newRow("blank name") << std::optional<QString>("   ") << "product.jpg";
        // Quotes, backslashes and line breaks are removed because the name stands inside a quoted
        // header value. What followed the line break stays as ordinary text in the name.
        QTest::newRow("header breakers dropped")
            << std::optional<QString>("a\"b\\c.jpg\r\nX-Injected: 1") << "abc.jpgX-Injected: 1";
        // The fallback is decided after cleaning, so a name made up only of dropped characters is
        // treated like a missing one.
        QTest::newRow("nothing left after cleaning") << std::optional<QString>("\"\r\n\\") << "product.jpg";
    }
    void imageUpload() {
        QFETCH(std::optional<QString>, fileName);
        QFETCH(QString, received);
        // The content holds line breaks and a line that looks like a boundary, and the length 34
        // also takes in the literal's closing zero byte. An upload that stopped at any of these
        // would not match the bytes compared below.
        const QByteArray bytes = QByteArray("\xff\xd8\xff\xe0 picture \r\n--not-a-boundary\r\n", 34) +
                                 QByteArray(3000, 'x');
        runTask(source->updateProductImage(key, fileName, bytes, "302"));

        const FakeRequest request = f->fake.lastRequest();
        QCOMPARE(request.path, QString("/api/product/update-image/302"));
        QVERIFY(request.query.isEmpty());
        QVERIFY(request.header("content-type").startsWith("multipart/form-data; boundary="));
        // The product id is in the path, so the form has no further fields.
        QCOMPARE(request.parts.size(), 1);
        const FakeMultipartPart &part = request.parts.first();
        QCOMPARE(part.name, QString("image"));
        QCOMPARE(part.fileName, received);
        QCOMPARE(part.headers.size(), 2); // Content-Disposition and Content-Type, nothing injected
        QCOMPARE(part.data, bytes);
        const FakeProductImage stored = f->fake.state().feature<FakeCatalogData>().productImages.value("302");
        QCOMPARE(stored.bytes, bytes);
        // The address of the stored picture is built from the cleaned name, for example
        // /uploads/products/302/trà đào.png, and a normal read of the product returns it.
        QCOMPARE(runTask(source->getProductById(key, storeId, "302")).imageUrl,
                 std::optional<QString>("/uploads/products/302/" + received));
    }

    // An empty list of photos gives an empty result, not a failure.
    void analyzeWithoutPhotosSendsNothing() {
        const int before = f->fake.requests().size();
        QVERIFY(runTask(source->analyzeMenuImage(key, accountId, {}, storeId, "gemini")).isEmpty());
        QCOMPARE(f->fake.requests().size(), before);
    }

    // The photos as the server receives them: one "images[]" part per photo, in order, and the
    // ids and service as text fields.
    void analyzeUpload_data() {
        QTest::addColumn<std::optional<QString>>("provider");
        QTest::addColumn<QString>("sent"); // "-": no field
        QTest::newRow("named service, trimmed") << std::optional<QString>(" openai ") << "openai";
        // A blank service is left out like a missing one, not sent as an empty field.
        QTest::newRow("blank service") << std::optional<QString>("   ") << "-";
        QTest::newRow("no service") << std::optional<QString>() << "-";
    }
    void analyzeUpload() {
        QFETCH(std::optional<QString>, provider);
        QFETCH(QString, sent);
        // The two photos differ in size and colour, so a swap or a mix-up shows in the checks
        // below.
        const QByteArray first = testsupport::jpegBytes(QSize(100, 50));
        const QByteArray second = testsupport::jpegBytes(QSize(60, 80), Qt::blue);
        // The quotes in the second name have to go, as in imageUpload(); the part arrives as "menu
        // 2.jpg".
        const QList<PreparedMenuImage> photos{{first, "menu-1.jpg"}, {second, "menu \"2\".jpg"}};
        const QList<QJsonObject> items = runTask(source->analyzeMenuImage(key, accountId, photos, storeId, provider));
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.first().value("product_name").toString(), QString("Cà phê sữa đá"));
        QCOMPARE(items.first().value("prices").toArray().size(), 2);

        const FakeRequest request = f->fake.lastRequest();
        QCOMPARE(request.path, QString("/api/product/analyze-menu-image"));
        QVERIFY(request.query.isEmpty());
        QStringList files;
        for (const FakeMultipartPart &part : request.parts) {
            // The ids and the service travel in the same form as text parts and are checked on
            // their own further down.
            if (part.name != "images[]") continue;
            QCOMPARE(part.contentType, QByteArray("image/jpeg"));
            // Name and byte count go into one text, so the list comparison covers cleaning, order
            // and full length together.
            files << part.fileName + ":" + QString::number(part.data.size());
        }
        QCOMPARE(files, QStringList({"menu-1.jpg:" + QString::number(first.size()),
                                     "menu 2.jpg:" + QString::number(second.size())}));
        // The fake reports the pixel sizes it read from the photos, which shows that they arrive
        // as readable pictures and in the order given.
        QCOMPARE(f->fake.state().feature<FakeCatalogData>().analysedImageSizes,
                 QList<QSize>({QSize(100, 50), QSize(60, 80)}));
        QCOMPARE(request.part("accountId")->data, QByteArray("501"));
        QCOMPARE(request.part("locationId")->data, QByteArray("101"));
        // A file name would make the server take the id for an uploaded file instead of a plain
        // field.
        QVERIFY(request.part("accountId")->fileName.isEmpty());
        // The pointer is null when there is no such part, and "-" then matches the rows that
        // expect no field.
        const FakeMultipartPart *service = request.part("provider");
        QCOMPARE(service ? QString::fromUtf8(service->data) : QString("-"), sent);
    }
};

QEV_TEST_CLASS(ProductRemoteDataSourceTest)
#include "test_product_remote_data_source.moc"
