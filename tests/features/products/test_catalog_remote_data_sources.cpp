/*
 * Calls the discount and topping sources against a fake back office and compares what was sent,
 * what was read and how failures come out. The lifecycle tests call the sources directly and look
 * at request bodies and at the stored rows. The table tests go through run(), which turns an
 * operation's name into one call and its result or failure into one line of text. Their faults are
 * set on the path that pathOf() gives for the same name, so run(), pathOf() and allOps() have to
 * agree on names and on the id 11. Each test starts from a new fixture.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;

// Makes FakeReply a known metatype for the `answer` column of replies_data(); the macro belongs
// outside any namespace and before the first use of the type there.
Q_DECLARE_METATYPE(FakeReply)

using testsupport::CatalogFixture;
using testsupport::obj;
using testsupport::reply;
using testsupport::runTask;
using testsupport::val;

namespace {

using testsupport::outcomeOf;

// One line for a whole search result, in reply order, so a comparison also checks the sorting. A
// row with id 1 and nothing else reads `1::0:PERCENT`: an empty name, value 0 and the type the
// source falls back to.
QString rowsText(const DiscountSearchResult &result) {
    QStringList rows;
    for (const DiscountListRow &row : result.rows)
        rows
            << QStringLiteral("%1:%2:%3:%4").arg(row.discountId, row.discountName).arg(row.value).arg(row.discountType);
    return QStringLiteral("total %1 [%2]").arg(result.total).arg(rows.join(", "));
}

// Overloaded on the row type so that run() can print each list the same way. A row without a name
// still shows its id, as in `2:`.
QString rowsText(const QList<ToppingListRow> &rows) {
    QStringList out;
    for (const ToppingListRow &row : rows) out << row.toppingId + ":" + row.toppingName;
    return out.join(", ");
}

QString rowsText(const QList<ToppingLinkedProductRow> &rows) {
    QStringList out;
    for (const ToppingLinkedProductRow &row : rows) out << row.productId + ":" + row.productName;
    return out.join(", ");
}

QString detailText(const ToppingDetail &detail) {
    QStringList options;
    for (const ToppingOptionRow &o : detail.options)
        options << o.toppingOptionId.value_or("<none>") + ":" + o.toppingOptionName + ":" + QString::number(o.price);
    return QStringLiteral("%1 (%2) [%3]")
        .arg(detail.toppingName, detail.description.value_or("<none>"), options.join(", "));
}

} // namespace

// The discount and topping sources against the demo café's back office: what they send, how they
// read every reply shape, and how each failure reaches the caller.
class CatalogRemoteDataSourcesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> f;
    // Both sources are built on the registry inside `f`, so `f` is made before them and released
    // after them.
    std::unique_ptr<DiscountRemoteDataSource> discounts;
    std::unique_ptr<ToppingRemoteDataSource> toppings;

    // These two show up as 501 and 101 in the bodies and queries that the tests expect.
    static constexpr qint64 accountId = CatalogFixture::accountId;
    static constexpr qint64 storeId = CatalogFixture::storeId;
    const QString key = CatalogFixture::accountKey;

    // Runs one operation with fixed arguments (ids `id`); "ok:<result>" or the failure as
    // `outcome` reads it (its message, or the shop's words).
    QString run(const QString &op, const QString &account, const QString &id = QStringLiteral("11"),
                const std::function<QString(const std::function<void()> &)> &outcome = outcomeOf) {
        // Filled inside the callable below, and used only when that callable ends without a
        // failure.
        QString result;
        const QString ended = outcome([&] {
            if (op == "searchDiscounts") {
                result = rowsText(runTask(discounts->searchDiscounts(account, accountId, storeId, "")));
            } else if (op == "getDiscount") {
                const DiscountDetail d = runTask(discounts->getDiscount(account, id, storeId));
                result = QStringLiteral("%1:%2:%3").arg(d.discountName).arg(d.value).arg(d.discountType);
            } else if (op == "createDiscount") {
                // A write that returns nothing leaves `result` empty, so its success reads `ok:`
                // with nothing behind it.
                runTask(discounts->createDiscount(account, accountId, storeId, "Giảm 20%", "PERCENT", 20));
            } else if (op == "updateDiscount") {
                runTask(discounts->updateDiscount(account, id, storeId, "Giảm 15%", "PERCENT", 15));
            } else if (op == "deleteDiscount") {
                runTask(discounts->deleteDiscount(account, id, storeId));
            } else if (op == "searchToppings") {
                result = rowsText(runTask(toppings->searchToppings(account, accountId, storeId)));
            } else if (op == "getTopping") {
                result = detailText(runTask(toppings->getTopping(account, storeId, id)));
            } else if (op == "linked") {
                result = rowsText(runTask(toppings->getLinkedProducts(account, storeId, id)));
            } else if (op == "createTopping") {
                result = runTask(toppings->createTopping(account, accountId, storeId, "Thạch", {}, QJsonArray()))
                             .value_or("<none>");
            } else if (op == "updateTopping") {
                runTask(toppings->updateTopping(account, accountId, storeId, id, "Thạch", "", QJsonArray()));
            } else if (op == "deleteTopping") {
                runTask(toppings->deleteTopping(account, storeId, id));
            } else {
                // Ends the whole run, so a misspelt operation name in a table cannot pass for a
                // failure of the source.
                qFatal("unknown operation");
            }
        });
        // The outcome is exactly `ok` when the call went through; any other text describes the
        // failure and is returned as it is, without the result.
        return ended == "ok" ? "ok:" + result : ended;
    }

    static QString pathOf(const QString &op) {
        // The 11 in these paths is the default id of run(). Reading, updating and deleting one
        // record share a path, which is why the faults are set for the method `*`. A name that is
        // not listed gives an empty path.
        static const QHash<QString, QString> paths{
            {"searchDiscounts", "/api/discount/search"}, {"getDiscount", "/api/discount/11"},
            {"createDiscount", "/api/discount"},         {"updateDiscount", "/api/discount/11"},
            {"deleteDiscount", "/api/discount/11"},      {"searchToppings", "/api/topping/search"},
            {"getTopping", "/api/topping/11"},           {"linked", "/api/topping/11/linked-products"},
            {"createTopping", "/api/topping"},           {"updateTopping", "/api/topping/11"},
            {"deleteTopping", "/api/topping/11"}};
        return paths.value(op);
    }

    // Gives failures_data() its rows for each operation. A new operation needs an entry here, a
    // branch in run() and a path in pathOf(); the tables of accountWithoutSession() and
    // idsInPaths() keep lists of their own.
    static QStringList allOps() {
        return {"searchDiscounts", "getDiscount",    "createDiscount", "updateDiscount",
                "deleteDiscount",  "searchToppings", "getTopping",     "linked",
                "createTopping",   "updateTopping",  "deleteTopping"};
    }

    // Reads the most recent request, so it has to be called before the next operation sends one.
    QJsonObject lastBody() const { return f->fake.lastRequest().jsonObject(); }

private Q_SLOTS:
    // Qt Test runs this before each test function and before each row of a data table. Faults,
    // recorded requests and new ids therefore start over: the first topping created gets the id 4
    // in each row of createdToppingId().
    void init() {
        f = std::make_unique<CatalogFixture>();
        discounts = std::make_unique<DiscountRemoteDataSource>(f->registry);
        toppings = std::make_unique<ToppingRemoteDataSource>(f->registry);
    }
    void cleanup() {
        // The sources go first, since they were given the fixture's registry.
        discounts.reset();
        toppings.reset();
        f.reset();
    }

    // A discount's life through the back office, with the bodies exactly as sent: the search sorts
    // newest first and sends its text trimmed (also when empty); the update names no account or
    // store; every call, the delete too, names the store in its query.
    void discountLifecycle() {
        runTask(discounts->createDiscount(key, accountId, storeId, "  Giảm 15.000đ ", "AMOUNT", 15000));
        // Whole objects are compared, so an extra or a missing field fails just as a wrong value
        // does. The blanks around the name in the call are gone here.
        QCOMPARE(lastBody(), obj("{'discount_name':'Giảm 15.000đ','discount_value':15000,'discount_type':'AMOUNT',"
                                 "'accountId':501,'locationId':101}"));
        // Created second, so it gets the higher id 101014 and comes first in the search below. Its
        // value has a fraction, to show that 12.5 is neither rounded nor cut on the way out and
        // back.
        runTask(discounts->createDiscount(key, accountId, storeId, "Sinh nhật", "PERCENT", 12.5));

        DiscountSearchResult all = runTask(discounts->searchDiscounts(key, accountId, storeId, "   "));
        QCOMPARE(lastBody(), obj("{'params':{'paging':{'pageNumber':1,'pageSize':500},'searchText':'',"
                                 "'sort':{'field':'reg_dttm','direction':'desc'}},'accountId':501,'locationId':101}"));
        // The seeded rows (ids as text, amounts "5000.00") after the two new ones, newest first; the
        // till's promotion row is no catalog discount.
        QCOMPARE(rowsText(all), QString("total 4 [101014:Sinh nhật:12.5:PERCENT, 101013:Giảm 15.000đ:15000:AMOUNT, "
                                        "101012:Giảm 5.000đ:5000:AMOUNT, 101011:Giảm 10% giờ vàng:10:PERCENT]"));
        // The text matches although the stored name begins with a capital, and the total follows
        // the filter: 1, not the 4 of the unfiltered search.
        QCOMPARE(rowsText(runTask(discounts->searchDiscounts(key, accountId, storeId, " sinh "))),
                 QString("total 1 [101014:Sinh nhật:12.5:PERCENT]"));
        QCOMPARE(lastBody().value("params").toObject().value("searchText").toString(), QString("sinh"));

        runTask(discounts->updateDiscount(key, "101014", storeId, " Sinh nhật vui ", "PERCENT", 20));
        QCOMPARE(lastBody(), obj("{'discount_name':'Sinh nhật vui','discount_value':20,'discount_type':'PERCENT'}"));
        // Read back by a request of its own, so the new name and value are seen to be stored and
        // not just accepted.
        const DiscountDetail detail = runTask(discounts->getDiscount(key, "101014", storeId));
        QCOMPARE(detail, (DiscountDetail{"Sinh nhật vui", 20, "PERCENT"}));
        // The till sees the change too.
        QVERIFY(std::any_of(f->store().discounts.begin(), f->store().discounts.end(), [](const QJsonObject &row) {
            return row.value("discount_name") == QJsonValue("Sinh nhật vui");
        }));

        runTask(discounts->deleteDiscount(key, "101014", storeId));
        // Copied now, because the read a few lines further down becomes the last request.
        const FakeRequest deletion = f->fake.lastRequest();
        QCOMPARE(deletion.method, QByteArray("DELETE"));
        QVERIFY(deletion.body.isEmpty());
        // outcomeOf gives kind, message and code, with `-` for no code. A deleted discount comes
        // back as a refusal in the back office's words, not as the NotFound that a 404 gives.
        QCOMPARE(outcomeOf([&] { runTask(discounts->getDiscount(key, "101014", storeId)); }),
                 "Server|Không tìm thấy giảm giá|-");
        // The back office's refusals, described with its words.
        QCOMPARE(testsupport::shopOutcomeOf([&] { runTask(discounts->deleteDiscount(key, "101014", storeId)); }),
                 "Server|Không tìm thấy giảm giá");
        // A name made of blanks counts as an empty one.
        QCOMPARE(testsupport::shopOutcomeOf(
                     [&] { runTask(discounts->createDiscount(key, accountId, storeId, "  ", "PERCENT", 5)); }),
                 "Server|Tên giảm giá không được để trống");

        // Goes over all requests recorded in this test, those of the refused calls included; a
        // failure names the method and path of the request at fault.
        for (const FakeRequest &request : f->fake.requests())
            QVERIFY2(request.queryValue("locationId") == "101", qPrintable(request.method + ' ' + request.path));
    }

    // A topping's life: its links are written through the product routes and read back under
    // linked-products; an edit reaches the products that offer it; the delete takes it off them.
    void toppingLifecycle() {
        // Neither option has an id yet. The back office numbers them, and they are read back below
        // as 305 and 306.
        const QJsonArray options{QJsonObject{{"topping_option_name", "Thạch dừa"}, {"price", 5000}},
                                 QJsonObject{{"topping_option_name", "Thạch cà phê"}, {"price", 7000}}};
        // A description made of blanks is left out of the body of a create, as the comparison
        // below shows; the name loses its outer blanks.
        const std::optional<QString> id = runTask(
            toppings->createTopping(key, accountId, storeId, " Thạch ", std::optional<QString>("   "), options));
        // The three seeded toppings hold 1 to 3. This check also ends the test when no id came
        // back, so each `*id` further down has a value.
        QCOMPARE(id, std::optional<QString>("4"));
        QCOMPARE(
            lastBody(),
            QJsonObject({{"topping_name", "Thạch"}, {"options", options}, {"accountId", 501}, {"locationId", 101}}));
        // The counterpart to the blank description above: one with text in it is sent, trimmed.
        runTask(toppings->createTopping(key, accountId, storeId, "Kem", std::optional<QString>(" Kem tươi "), {}));
        QCOMPARE(lastBody().value("description"), QJsonValue("Kem tươi"));

        QCOMPARE(rowsText(runTask(toppings->searchToppings(key, accountId, storeId))),
                 QString("1:Đường, 2:Đá, 3:Topping, 4:Thạch, 5:Kem"));
        // A search without a text sends no `filter` at all, and the page size is 500 when the
        // caller gives none.
        QCOMPARE(lastBody(), obj("{'params':{'page':1,'items_per_page':500},'accountId':501,'locationId':101}"));
        // A page size and a text this time: the text is trimmed and goes out as a `like` filter on
        // the name, which finds Thạch in spite of its capital.
        QCOMPARE(rowsText(runTask(toppings->searchToppings(key, accountId, storeId, 50, " thạch "))),
                 QString("4:Thạch"));
        QCOMPARE(lastBody().value("params"),
                 val("{'page':1,'items_per_page':50,'filter':{'topping_name':{'like':'thạch'}}}"));

        QCOMPARE(detailText(runTask(toppings->getTopping(key, storeId, *id))),
                 QString("Thạch (<none>) [305:Thạch dừa:5000, 306:Thạch cà phê:7000]"));
        // No product offers the topping yet, and the back office answers that with a 404. The
        // source passes it on as NotFound and does not turn it into an empty list.
        QCOMPARE(outcomeOf([&] { runTask(toppings->getLinkedProducts(key, storeId, *id)); }),
                 "NotFound|Not found|NOT_FOUND");

        // Two products offer it, one of them by a topping list written again.
        ProductRemoteDataSource products(f->registry);
        // The call writes the product's full list of toppings, so 1 and 2 are named again beside
        // the new id.
        runTask(products.updateProductToppings(key, accountId, storeId, "101501", {"1", "2", *id}));
        // This product is left with the new topping alone, which is what `offered` finds for it
        // after the edit.
        runTask(products.updateProductToppings(key, accountId, storeId, "101516", {*id}));
        QCOMPARE(rowsText(runTask(toppings->getLinkedProducts(key, storeId, *id))),
                 QString("101501:Cà phê đen đá, 101516:Bánh mì thịt nướng"));

        // The edit replaces the list of options. 306 is named by its id and keeps it at a new
        // price, 305 is not named and disappears, and the option without an id becomes 307.
        const QJsonArray edited{
            QJsonObject{{"topping_option_id", "306"}, {"topping_option_name", " Thạch cà phê "}, {"price", 8000}},
            QJsonObject{{"topping_option_name", "Thạch trái cây"}, {"price", 6000}}};
        runTask(toppings->updateTopping(key, accountId, storeId, *id, "Thạch các loại", "  ", edited));
        QCOMPARE(lastBody(), QJsonObject({{"topping_name", "Thạch các loại"},
                                          {"description", ""},
                                          {"options", edited},
                                          {"accountId", 501},
                                          {"locationId", 101}}));
        QCOMPARE(detailText(runTask(toppings->getTopping(key, storeId, *id))),
                 QString("Thạch các loại (<none>) [306:Thạch cà phê:8000, 307:Thạch trái cây:6000]"));
        // Looks into the fake's stored products directly, not through a source, so it shows what
        // the edit and the delete did to them. An empty text means a product without toppings;
        // `<no product>` means the id was not found.
        const auto offered = [&](const QString &productId) {
            for (const QJsonObject &row : f->store().products) {
                // Going through QVariant compares the id as text whether the row stores it as a
                // number or as a string.
                if (row.value("product_id").toVariant().toString() != productId) continue;
                QStringList names;
                for (const QJsonValue &group : row.value("toppings").toArray())
                    names << group.toObject().value("topping_name").toString();
                return names.join(',');
            }
            return QString("<no product>");
        };
        QCOMPARE(offered("101516"), QString("Thạch các loại"));

        runTask(toppings->deleteTopping(key, storeId, *id));
        QVERIFY(f->fake.lastRequest().body.isEmpty());
        // The delete takes just the one topping off the product; 1 and 2 stay in their order.
        QCOMPARE(offered("101501"), QString("Đường,Đá"));
        QCOMPARE(outcomeOf([&] { runTask(toppings->getTopping(key, storeId, *id)); }),
                 "Server|Không tìm thấy topping|-");
        // This also covers the requests of the product source used above for the links.
        for (const FakeRequest &request : f->fake.requests())
            QVERIFY2(request.queryValue("locationId") == "101", qPrintable(request.method + ' ' + request.path));
    }

    // Where the back office puts a new topping's id.
    void createdToppingId_data() {
        // The shape travels through the table as an int and is turned back into the enum in the
        // test.
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a number under data") << int(FakeNewIdShape::InData) << "4";
        QTest::newRow("a number at the top level") << int(FakeNewIdShape::TopLevel) << "4";
        // A reply that names no id does not make the creation fail.
        QTest::newRow("nowhere") << int(FakeNewIdShape::Absent) << "<none>";
    }
    void createdToppingId() {
        QFETCH(int, shape);
        QFETCH(QString, expected);
        // Has to be set before the call, since it decides how the fake words its reply.
        f->fake.state().variants.newToppingId = FakeNewIdShape(shape);
        QCOMPARE(run("createTopping", key), "ok:" + expected);
        // Three seeded toppings and the new one: the topping is stored whichever way the reply
        // names it.
        QCOMPARE(f->store().toppings.size(), 4);
    }

    // Replies as the back office may send them, and what each operation makes of them: the rows
    // read, or the failure as the shop reads it. A refusal (whatever rows it carries) or a reply
    // without the rows or record the read expects fails; a write answered by a body that is not
    // JSON is not done.
    void replies_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<FakeReply>("answer");
        QTest::addColumn<QString>("expected");
        // These expected texts have no third part, because replies() reads failures with
        // shopOutcomeOf, which gives the kind and the words to show but no code.
        const char *unreadable = "Server|Máy chủ trả lời dữ liệu không đọc được";
        const char *refused = "Server|Máy chủ báo lỗi";

        const auto add = [](const char *name, const char *op, const FakeReply &answer, const char *expected) {
            QTest::newRow(name) << QString(op) << answer << QString(expected);
        };
        // The envelope: only the boolean false refuses.
        add("no success is a success", "searchDiscounts", reply("{'data':[{'discount_id':1}],'count':1}"),
            "ok:total 1 [1::0:PERCENT]");
        // The text 'false' is not the boolean, so the row is read: id 2 without a name.
        add("success the text false is no refusal", "searchToppings",
            reply("{'success':'false','data':[{'topping_id':2}]}"), "ok:2:");
        // Neither the row nor the count of 3 reaches the caller. With no message in the reply, the
        // app's own words are used.
        add("a refusal with rows fails", "searchDiscounts",
            reply("{'success':false,'data':[{'discount_id':1}],'count':3}"), refused);
        add("a refusal says the back office's words", "searchDiscounts",
            reply("{'success':false,'message':'Cửa hàng đã bị khóa'}"), "Server|Cửa hàng đã bị khóa");
        add("body not an object", "searchDiscounts", FakeReply::text("OK"), unreadable);
        add("an HTML page", "searchToppings", FakeReply::text("<html><body>Wi-Fi</body></html>"), unreadable);
        // The count.
        add("count 12", "searchDiscounts", reply("{'data':[],'count':12}"), "ok:total 12 []");
        // The total is read from digits in a text too, and it is kept although no row came with
        // it.
        add("count '12'", "searchDiscounts", reply("{'data':[],'count':'12'}"), "ok:total 12 []");
        // A count that is no number gives 0 and does not fail the read, just like a missing one.
        add("count junk", "searchDiscounts", reply("{'data':[],'count':'twelve'}"), "ok:total 0 []");
        add("count missing", "searchDiscounts", reply("{'data':[]}"), "ok:total 0 []");
        // The rows lie one level deeper here, while the count is taken from beside the outer
        // `data`.
        add("rows under data.data are read, with the count", "searchDiscounts",
            reply("{'data':{'data':[{'discount_id':1}]},'count':'5'}"), "ok:total 5 [1::0:PERCENT]");
        // An object under `data` with no list inside is not taken for an empty result, even with a
        // count in both places.
        add("data without rows fails", "searchDiscounts", reply("{'data':{'count':5},'count':'5'}"), unreadable);
        // Discount rows.
        add("rows without id are skipped, total kept", "searchDiscounts",
            reply("{'count':'4','data':[{'discount_name':'A'},{'discount_id':'','discount_name':'B'},'x',"
                  "{'discount_id':7,'discount_name':'C','discount_value':'1,500','discount_type':'AMOUNT'}]}"),
            "ok:total 4 [7:C:1500:AMOUNT]");
        // '15000.00' becomes 15000, while 'abc' and true become 0 and their rows stay. A missing
        // type reads as PERCENT. With no count in the reply the total is 0 beside four rows, so it
        // is not derived from them.
        add("values read leniently", "searchDiscounts",
            reply("{'data':[{'discount_id':'1','discount_value':'15000.00'},{'discount_id':'2','discount_value':'abc'},"
                  "{'discount_id':'3','discount_value':true},{'discount_id':'4','discount_value':2.5}]}"),
            "ok:total 0 [1::15000:PERCENT, 2::0:PERCENT, 3::0:PERCENT, 4::2.5:PERCENT]");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: read as one it would end in
        // 992. The id must not pass through a floating-point number.
        add("ids keep every digit", "searchDiscounts", reply("{'data':[{'discount_id':9007199254740993}]}"),
            "ok:total 0 [9007199254740993::0:PERCENT]");
        // Topping rows.
        add("topping rows nested or not", "searchToppings",
            reply(
                "{'data':{'data':[{'topping_id':5,'topping_name':'Trân châu'},{'topping_name':'x'},{'topping_id':''}]}}"),
            "ok:5:Trân châu");
        add("topping refusal with rows", "searchToppings", reply("{'success':false,'data':[{'topping_id':5}]}"),
            refused);
        add("topping data not a list", "searchToppings", reply("{'data':'none'}"), unreadable);
        // Single records.
        add("discount detail", "getDiscount", reply("{'data':{'discount_name':'Giờ vàng','discount_value':'10'}}"),
            "ok:Giờ vàng:10:PERCENT");
        add("discount body not an object", "getDiscount", FakeReply::text("<html>"), unreadable);
        add("discount refusal without message", "getDiscount", reply("{'success':false}"), refused);
        add("discount refusal with message", "getDiscount", reply("{'success':false,'message':'Đã xoá'}"),
            "Server|Đã xoá");
        // A null record is reported as not found, whereas a list in its place, in the next row,
        // counts as unreadable.
        add("discount data null", "getDiscount", reply("{'success':true,'data':null}"),
            "Server|Không tìm thấy dữ liệu");
        add("discount data a list", "getDiscount", reply("{'success':true,'data':[]}"), unreadable);
        // An empty id and an empty description both read as absent, '5,000' loses its grouping
        // comma, and the price 0 of the second option is a valid price.
        add("topping detail", "getTopping",
            reply(
                "{'data':{'topping_name':'Trân châu','description':'','options':[{'topping_option_id':'','topping_option_name':'Đen',"
                "'price':'5,000'},{'topping_option_id':9,'price':0}]}}"),
            "ok:Trân châu (<none>) [<none>:Đen:5000, 9::0]");
        // Null options stand for none, and the missing name gives the empty text before the
        // bracket.
        add("topping without options", "getTopping", reply("{'data':{'description':'Ngọt','options':null}}"),
            "ok: (Ngọt) []");
        // The options are what the edit page writes back: any of them that does not read fails
        // the read rather than go missing or come back at 0.
        const char *record = "Server|Máy chủ gửi một dòng dữ liệu không đọc được";
        add("topping options not a list", "getTopping", reply("{'data':{'description':'Ngọt','options':{'a':1}}}"),
            record);
        // The first option is sound, yet the text 'x' beside it fails the whole read. A discount
        // search skips such an entry instead.
        add("topping option not an object", "getTopping",
            reply("{'data':{'options':[{'topping_option_name':'Đen','price':1},'x']}}"), record);
        add("topping option price null", "getTopping",
            reply("{'data':{'options':[{'topping_option_id':9,'price':null}]}}"), record);
        // The same kind of value that a discount row reads as 0 is an error here.
        add("topping option price no number", "getTopping",
            reply("{'data':{'options':[{'topping_option_id':9,'price':'năm nghìn'}]}}"), record);
        add("topping refusal without message", "getTopping", reply("{'success':false}"), refused);
        add("topping body not an object", "getTopping", reply("[1]"), unreadable);
        // As in the searches, an entry without an id is skipped.
        add("linked rows", "linked", reply("{'data':[{'product_id':3,'product_name':'Bạc xỉu'},{'product_name':'x'}]}"),
            "ok:3:Bạc xỉu");
        add("linked rows nested under data", "linked", reply("{'data':{'data':[{'product_id':3}]}}"), "ok:3:");
        add("linked product ids keep every digit", "linked",
            reply("{'data':[{'product_id':9007199254740993,'product_name':'Trà'}]}"), "ok:9007199254740993:Trà");
        add("linked refusal with rows", "linked", reply("{'success':false,'data':[{'product_id':3}]}"), refused);
        add("linked data not a list", "linked", reply("{'data':{'count':1}}"), unreadable);
        // The created topping's id.
        add("id in data", "createTopping", reply("{'success':true,'data':{'topping_id':42}}"), "ok:42");
        // An empty id under `data` does not count, so the one at the top level is used. It is a
        // text and is kept as it is.
        add("id beside data", "createTopping", reply("{'success':true,'data':{'topping_id':''},'topping_id':'T9'}"),
            "ok:T9");
        // `data` may even be a list: the creation is done and just no id is known.
        add("no id", "createTopping", reply("{'success':true,'data':[]}"), "ok:<none>");
        add("an empty body is done, without an id", "createTopping", FakeReply::raw(200, "", ""), "ok:<none>");
        // Writes and deletes: what is not JSON is not done; any JSON that does not refuse is.
        add("create text that is not JSON", "createDiscount", FakeReply::text("done"), unreadable);
        add("create JSON text", "createDiscount", reply("'done'"), "ok:");
        add("create refusal", "createDiscount", reply("{'success':false}"), refused);
        add("update refusal with message", "updateDiscount", reply("{'success':false,'message':'Trùng tên'}"),
            "Server|Trùng tên");
        add("update an HTML page", "updateTopping", FakeReply::text("<html>"), unreadable);
        add("update JSON text", "updateTopping", reply("'ok'"), "ok:");
        add("topping create refusal", "createTopping", reply("{'success':false}"), refused);
        add("delete with an empty body", "deleteDiscount", FakeReply::raw(200, "", ""), "ok:");
        add("delete with a text that is not JSON", "deleteTopping", FakeReply::text("deleted"), unreadable);
        // A JSON content type does not help: the body breaks off after the colon and cannot be
        // parsed.
        add("delete with broken JSON", "deleteDiscount", FakeReply::raw(200, "{\"success\":", "application/json"),
            unreadable);
        add("delete refusal", "deleteTopping", reply("{'success':false}"), refused);
    }
    void replies() {
        QFETCH(QString, op);
        QFETCH(FakeReply, answer);
        QFETCH(QString, expected);
        // Set for one request only, on the path that run() will call with the id 11.
        f->fake.failNext("*", pathOf(op), FakeFault::replyWith(answer));
        // The id is spelled out only to reach the fourth parameter, which picks the shop's wording
        // over the default.
        QCOMPARE(run(op, key, QStringLiteral("11"), testsupport::shopOutcomeOf), expected);
        // Shows that the scripted reply was the one read. With a wrong path the fake would have
        // answered by itself, and the row would have tested something else.
        QCOMPARE(f->fake.faultHits("*", pathOf(op)), 1);
    }

    // Failures of the transport and of the back office's status, as every operation reports them.
    void failures_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected");
        // Two rows for each of the 11 operations; with the five single ones below that makes 27.
        for (const QString &op : allOps()) {
            QTest::addRow("%s: 404 ignores the message", qPrintable(op))
                << op << FakeFault::status(404, "{\"message\":\"Route missing\"}") << "NotFound|Not found|NOT_FOUND";
            // Here the back office's message is kept and the status becomes the code, whereas a
            // 404 drops the message and has a code of its own.
            QTest::addRow("%s: 500 with a message", qPrintable(op))
                << op << FakeFault::status(500, "{\"message\":\"Lỗi máy chủ\"}") << "Server|Lỗi máy chủ|500";
        }
        // Without a message in the body the text falls back to `Server error`; the kind still
        // comes from the status.
        QTest::newRow("401 without a message") << "getTopping" << FakeFault::status(401, "{\"success\":false}")
                                               << "Unauthorized|Server error|UNAUTHORIZED";
        // The HTML of the page does not get into the message.
        QTest::newRow("502 gateway page") << "searchDiscounts" << FakeFault::htmlPage(502) << "Server|Server error|502";
        // The refusal arrives with status 200, so the kind is Server and the code 200, unlike the
        // real 401 above.
        QTest::newRow("a refused session with status 200")
            << "deleteDiscount" << FakeFault::unauthorizedCode() << "Server|Unauthorized|200";
        QTest::newRow("no reply in time") << "updateTopping" << FakeFault::stall() << "Timeout|Request timeout|TIMEOUT";
        QTest::newRow("dropped connection")
            << "createDiscount" << FakeFault::drop() << "Network|Connection closed before the answer|-";
    }
    void failures() {
        QFETCH(QString, op);
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        // Stays in force until cleared, so each request the operation sends on this path meets the
        // fault.
        f->fake.failAlways("*", pathOf(op), fault);
        QCOMPARE(run(op, key), expected);
        f->fake.clearFaults();
    }

    // An account without a session: every operation wraps the state error in its prefix (a failure
    // of this app's own: "Đã có lỗi xảy ra" on a screen).
    void accountWithoutSession_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("expected");
        // The same inner message for all operations; just the prefix tells which one failed. The
        // closing `-` says that the wrapped error has no code.
        const QString missing = "No active session for account ghost";
        // `+` binds tighter than `<<`, so the three parts reach the table as a single text.
        QTest::newRow("searchDiscounts") << "searchDiscounts"
                                         << "Server|Discount search failed: " + missing + "|-";
        QTest::newRow("getDiscount") << "getDiscount"
                                     << "Server|Get discount failed: " + missing + "|-";
        QTest::newRow("searchToppings") << "searchToppings"
                                        << "Server|Topping search failed: " + missing + "|-";
        QTest::newRow("getTopping") << "getTopping"
                                    << "Server|Get topping failed: " + missing + "|-";
        QTest::newRow("linked") << "linked"
                                << "Server|Linked products failed: " + missing + "|-";
        QTest::newRow("createDiscount") << "createDiscount"
                                        << "Server|Create discount failed: " + missing + "|-";
        QTest::newRow("updateDiscount") << "updateDiscount"
                                        << "Server|Update discount failed: " + missing + "|-";
        QTest::newRow("deleteDiscount") << "deleteDiscount"
                                        << "Server|Delete discount failed: " + missing + "|-";
        QTest::newRow("createTopping") << "createTopping"
                                       << "Server|Create topping failed: " + missing + "|-";
        QTest::newRow("updateTopping") << "updateTopping"
                                       << "Server|Update topping failed: " + missing + "|-";
        QTest::newRow("deleteTopping") << "deleteTopping"
                                       << "Server|Delete topping failed: " + missing + "|-";
    }
    void accountWithoutSession() {
        QFETCH(QString, op);
        QFETCH(QString, expected);
        // The count is compared with the one before the call, so it does not matter whether the
        // fixture sent requests of its own while it was set up.
        const int before = f->fake.requests().size();
        QCOMPARE(run(op, "ghost"), expected);
        // The missing session is noticed before anything goes out.
        QCOMPARE(f->fake.requests().size(), before);
    }

    // An id goes into the path as one segment whatever it holds; one that cannot be one segment is
    // refused before any request.
    void idsInPaths_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path"); // of the topping read; "-": no request
        // The slash is encoded as %2F; left as it is, it would split the id into two segments.
        QTest::newRow("slash") << "a/b"
                               << "/api/topping/a%2Fb";
        // With `?` and `=` encoded, the id cannot end the path or bring in a second locationId.
        QTest::newRow("query") << "5?locationId=999"
                               << "/api/topping/5%3FlocationId%3D999";
        QTest::newRow("fragment") << "5#x"
                                  << "/api/topping/5%23x";
        // A slash alone is encoded, as in `a/b`, but an id with `..` as one of its parts is
        // refused. Dots within a name, as in `a..b`, pass unchanged.
        QTest::newRow("climbing") << "../product/7"
                                  << "-";
        QTest::newRow("dots inside") << "a..b"
                                     << "/api/topping/a..b";
        // Names are trimmed, ids are not: both blanks arrive, encoded as %20.
        QTest::newRow("blanks") << " 5 "
                                << "/api/topping/%205%20";
        QTest::newRow("dot dot") << ".."
                                 << "-";
        QTest::newRow("empty") << ""
                               << "-";
        // Control characters are refused and not encoded; the nul and the delete character below
        // follow the same rule.
        QTest::newRow("line break") << "5\nX-Injected: 1"
                                    << "-";
        // Built from two pieces, because a nul inside the literal would end the text there.
        QTest::newRow("nul") << QString("5") + QChar(0) << "-";
        QTest::newRow("delete character") << "5\x7f"
                                          << "-";
    }
    void idsInPaths() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        // A record to the reads of one, and (under `data`.`data`) no rows to the reads of a list.
        f->fake.failAlways("*", "/api/*", FakeFault::replyWith(reply("{'data':{'topping_name':'x','data':[]}}")));
        // The seven operations that take an id. The two searches and the two creates have none to
        // put into the path.
        const QStringList ops{"getDiscount", "updateDiscount", "deleteDiscount", "getTopping",
                              "linked",      "updateTopping",  "deleteTopping"};
        for (const QString &op : ops) {
            // Cleared for each operation, so that an empty list or the last request speaks for
            // this one alone.
            f->fake.clearRequests();
            const QString outcome = run(op, key, id);
            if (path == "-") {
                // The refusal has the same text for each operation and comes from the app itself,
                // as the empty request list confirms.
                QCOMPARE(outcome, QString("Validation|Invalid id|VALIDATION_ERROR"));
                QVERIFY2(f->fake.requests().isEmpty(), qPrintable(op));
                continue;
            }
            // What follows `ok` differs from one operation to the next, so only the beginning is
            // checked.
            QVERIFY2(outcome.startsWith("ok"), qPrintable(op + ": " + outcome));
            const FakeRequest request = f->fake.lastRequest();
            QCOMPARE(request.queryValue("locationId"), QString("101"));
            // In /api/topping/<id> the segments are counted from 0: `api`, `topping`, then the id.
            // The `linked-products` of a linked read comes after it and does not shift the index.
            QCOMPARE(request.segments.value(2), id); // one segment, decoded to the id as given
            // The table holds the encoded path of the topping read only; the others are covered by
            // the decoded segment above.
            if (op == "getTopping") QCOMPARE(request.path, path);
        }
        // The product source refuses the same ids.
        ProductRemoteDataSource products(f->registry);
        // Drops what the loop recorded, or the check for no request below would see the old ones.
        f->fake.clearRequests();
        const QString outcome = outcomeOf([&] { runTask(products.getProductToppingIds(key, storeId, id)); });
        // Both comparisons hold in either direction: an id with a path has to succeed and send a
        // request, and one marked `-` has to fail and send none.
        QCOMPARE(outcome == "ok", path != "-");
        QCOMPARE(f->fake.requests().isEmpty(), path == "-");
    }
};

// The Q_OBJECT class lives in a .cpp, so its moc output has to be included after the class, as the
// next line does.
QEV_TEST_CLASS(CatalogRemoteDataSourcesTest)
#include "test_catalog_remote_data_sources.moc"
