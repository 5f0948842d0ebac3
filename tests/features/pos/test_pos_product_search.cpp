/*
 * Checks how a scanned code becomes one product and how an unpaid order is handed to the sale
 * page, using a fake back office that logs its requests. A scan asks the code lookup first and
 * turns to the text search when that finds nothing; a product found without enough about its units
 * is then asked for by id, over the same catalog path as the text search. The tests therefore
 * judge a scan by its outcome and by the requests it left in the log. The fixture is rebuilt and
 * signed in before each slot and data row, so logs and faults do not carry over.
 */
#include "backoffice/fake_reply.h"
#include "core/exceptions/failure_text.h"
#include "core/navigation/router.h"
#include "features/pos/presentation/providers/pending_open_order_notifier.h"
#include "features/pos/presentation/providers/pos_product_search.h"
#include "pos_fixture.h"
#include "test_registry.h"

#include <QLabel>
#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

namespace {
const QString kCatalog = QStringLiteral("/api/product/search-for-pos");
} // namespace

class PosProductSearchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PosFixture> f;

    // Catalog searches that asked for one product by id, and those that searched by text.
    int detailFetches() const {
        // Text searches and detail fetches post to the same path, so only a product_id in
        // params.filter tells them apart. A missing level reads as an empty object and counts 0.
        int n = 0;
        for (const FakeRequest &r : f->fake.requestsTo("POST", kCatalog))
            n += r.jsonObject().value("params").toObject().value("filter").toObject().contains("product_id") ? 1 : 0;
        return n;
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<PosFixture>();
        f->signIn();
    }
    // QtTest also runs this after a failed row, where QCOMPARE has left the slot early, so the
    // fixture is dropped in that case too.
    void cleanup() { f.reset(); }

    void scanResolution_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QByteArray>("byCodeReply"); // empty: the seeded back office answers
        QTest::addColumn<QString>("expected");       // product code and unit count, or <none>
        QTest::addColumn<int>("detailFetches");
        const QByteArray nothing = jsonBytes("{'success':true,'data':[]}");
        QTest::newRow("unit barcode") << "89350101000022" << QByteArray() << "CF02:2" << 0;
        // The code is matched without its blanks and without regard to case. The lookup gives the
        // product with no units, so one detail fetch follows and brings its single unit.
        QTest::newRow("product code found without units is completed") << " bk03 " << QByteArray() << "BK03:1" << 1;
        // X9 is taken although the reply also holds product 10. Two units are listed, and their
        // missing barcodes alone do not cause a detail fetch.
        QTest::newRow("two units without barcodes taken as found")
            << "x9"
            << jsonBytes("{'success':true,'data':[{'product_id':'9','product_code':'X9','product_unit_products':"
                         "[{'product_unit_id':'a'},{'product_unit_id':'b'}]},{'product_id':'10'}]}")
            << "X9:2" << 0;
        QTest::newRow("several text results, none exact: the first by name")
            << "trà sữa" << QByteArray() << "TS02:2" << 0;
        // The empty code reply forces the text search, because the seeded back office would
        // already find this product at the first step.
        QTest::newRow("one exact text match without unit barcode is completed") << "BK04" << nothing << "BK04:1" << 1;
        QTest::newRow("one exact text match with a unit barcode") << "bk01" << nothing << "BK01:1" << 0;
        // The detail fetch is made (count 1) but the catalog has no such id, so the scan falls
        // back on the lookup's row, which has 0 units.
        QTest::newRow("detail not found keeps the row found")
            << "zz" << jsonBytes("{'success':true,'data':[{'product_id':'404404','product_code':'ZZ'}]}") << "ZZ:0"
            << 1;
        // A failed lookup is no "nothing found": the text search would otherwise pick another product.
        QTest::newRow("barcode lookup failing fails the scan")
            << "bk04" << QByteArray("500") << "failed: Máy chủ báo lỗi (mã 500)" << 0;
        // Both searches answer well but without rows, which gives an empty result and not a
        // failure.
        QTest::newRow("nothing matches") << "khong-co-ma" << QByteArray() << "<none>" << 0;
    }
    void scanResolution() {
        QFETCH(QString, code);
        QFETCH(QByteArray, byCodeReply);
        QFETCH(QString, expected);
        QFETCH(int, detailFetches);
        // The text "500" is a marker for a status fault, other text is sent as the body of a 200
        // reply, and empty bytes set no fault. The fault is spent on the code lookup, so later
        // steps get the seeded answers.
        if (byCodeReply == "500") f->fake.failNext("POST", "/api/product/search-by-code", FakeFault::status(500));
        else if (!byCodeReply.isEmpty())
            f->fake.failNext("POST", "/api/product/search-by-code",
                             FakeFault::replyWith(FakeReply::raw(200, byCodeReply, "application/json")));
        // A product, an empty result and a failure each give a different text, so one cannot pass
        // for another in the compare.
        QString found;
        try {
            const auto product = runTask(resolvePosProductForScan(*f->container, code));
            found = product ? product->productCode + ":" + QString::number(product->units.size())
                            : QStringLiteral("<none>");
        } catch (...) {
            found = "failed: " + failureReason(std::current_exception());
        }
        QCOMPARE(found, expected);
        // The fetched column hides the method of the same name, so this-> is needed to call the
        // counter.
        QCOMPARE(this->detailFetches(), detailFetches);
        // value(0) on an empty list gives a default request and not an out-of-range access, so a
        // scan that skipped the lookup ends in the compare below.
        const QJsonObject byCode = f->fake.requestsTo("POST", "/api/product/search-by-code").value(0).jsonObject();
        QCOMPARE(byCode, QJsonObject({{"params", QJsonObject{{"barcode", code.trimmed()}}},
                                      {"accountId", 501},
                                      {"locationId", democafe::firstStoreId}}));
    }

    void blankCodesAskNothing() {
        QVERIFY(!runTask(resolvePosProductForScan(*f->container, "   ")));
        QVERIFY(runTask(searchPosProductsByText(*f->container, " ")).isEmpty());
        QVERIFY(!runTask(fetchPosProductDetailById(*f->container, "")));
        // The count starts with the fixture, so it also shows that signing in sends no request.
        QCOMPARE(f->fake.requests().size(), 0);
    }

    void textSearchAsksForThirtyByName() {
        f->store().products = posseed::generatedProducts(200);
        const QList<PosProduct> found = runTask(searchPosProductsByText(*f->container, " Trà "));
        // An empty list would also satisfy the limit of 30, so both conditions are checked.
        QVERIFY(!found.isEmpty() && found.size() <= 30);
        // The whole params object is compared, so a missing or additional key fails as well as a
        // wrong value. The text is sent without its blanks.
        QCOMPARE(f->fake.lastRequest().jsonObject().value("params").toObject(),
                 obj("{'searchText':'Trà','filter':{'disp_status':{'equal':'1'}},'sort':{'product_name':'asc'},"
                     "'paging':{'pageNumber':1,'pageSize':30}}"));
        // Rows under "data"."data" are read as the catalog's are.
        f->fake.state().feature<FakePosData>().nestedProductPages = true;
        QCOMPARE(runTask(searchPosProductsByText(*f->container, " Trà ")).size(), found.size());
    }

    // Each step of a scan failing as a back office fails: the scan fails with the failure's words,
    // never as "nothing found" nor with a product another step found.
    void scanStepsFail_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("reason");
        // The status is 200 and a row is present, so only the success flag marks this as a
        // failure. The reply's own message becomes the reason.
        QTest::newRow("code lookup refused with rows")
            << "bk04"
            << "/api/product/search-by-code"
            << FakeFault::replyWith(FakeReply::raw(
                   200, jsonBytes("{'success':false,'message':'Cửa hàng đang khóa','data':[{'product_id':'1'}]}"),
                   "application/json"))
            << "Cửa hàng đang khóa";
        // No product has the code "trà sữa": the text search is asked.
        QTest::newRow("text search answered by a web page")
            << "trà sữa"
            << "/api/product/search-for-pos" << FakeFault::htmlPage() << "Máy chủ trả lời dữ liệu không đọc được";
        // "bk04" is found by its code without its units: its detail is asked.
        QTest::newRow("detail of the product found failing")
            << "bk04"
            << "/api/product/search-for-pos" << FakeFault::status(503, "{\"message\":\"Bảo trì\"}") << "Bảo trì";
    }
    void scanStepsFail() {
        QFETCH(QString, code);
        QFETCH(QString, path);
        QFETCH(FakeFault, fault);
        QFETCH(QString, reason);
        // The fault stays on the path, so a second request there could not turn the failure into a
        // product.
        f->fake.failAlways("POST", path, fault);
        // This text stays when the scan returns at all, with a product or without one, so both
        // outcomes fail the compare.
        QString outcome = "no failure";
        try {
            runTask(resolvePosProductForScan(*f->container, code));
        } catch (...) {
            outcome = failureReason(std::current_exception());
        }
        QCOMPARE(outcome, reason);
    }

    // The call being tested ends only when the page it opened is popped. The test therefore starts
    // it, checks the handed-over order while the page is open, and only then pops.
    void handOverOfAnUnpaidOrder() {
        std::vector<Route> routes;
        routes.push_back(
            Route{.path = "/unpaid-orders", .builder = [](const RouteState &) { return new QLabel("unpaid"); }});
        routes.push_back(Route{.path = "/table-pos", .builder = [](const RouteState &) { return new QLabel("pos"); }});
        RouterConfig config;
        config.routes = routes;
        config.initialLocation = QStringLiteral("/unpaid-orders");
        Router router(config);
        QWidget *view = router.view();
        // This label is the only argument below that ties the call to this router, since the
        // container comes from the fixture.
        QLabel *page = view->findChild<QLabel *>();
        QVERIFY(page);

        // A blank order id neither hands over nor navigates.
        runTask(openUnpaidOrderInPos(*f->container, page, "A1", "DH.1", "  ", "T1"));
        QVERIFY(!f->container->read(pendingOpenOrderProvider)->state());
        QCOMPARE(router.location(), QStringLiteral("/unpaid-orders"));

        bool closed = false;
        // A coroutine lambda reads its captures from the closure object, so open must live until
        // the task is done. Calling an unnamed lambda here would leave them dangling.
        auto open = [&]() -> QCoro::Task<void> {
            co_await openUnpaidOrderInPos(*f->container, page, " 101001 ", " DH.000123 ", " 123 ", " 101101 ",
                                          QStringLiteral(" Bàn 1 "));
            closed = true;
        };
        // Waiting with runTask here would not return, because the page is popped further down.
        auto task = open();
        QTRY_COMPARE(router.location(), QStringLiteral("/table-pos"));
        const auto handOver = f->container->read(pendingOpenOrderProvider)->state();
        QVERIFY(handOver);
        // The arguments are all strings, so two swapped ones would still compile; the differing
        // values show a swap. Each arrives without its blanks, as " 123 " becomes "123".
        QCOMPARE(QStringList({handOver->orderId, handOver->tableId, handOver->areaId, handOver->orderCode,
                              handOver->tableName.value_or("-")}),
                 QStringList({"123", "101101", "101001", "DH.000123", "Bàn 1"}));
        QVERIFY(!closed);
        router.pop();
        QTRY_VERIFY(closed);
        f->container->read(pendingOpenOrderProvider)->clear();
        QVERIFY(!f->container->read(pendingOpenOrderProvider)->state());
    }
};

QEV_TEST_CLASS(PosProductSearchTest)
#include "test_pos_product_search.moc"
