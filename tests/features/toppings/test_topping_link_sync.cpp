/*
 * Runs syncToppingLinkedProducts against a fake back office and checks the requests it sends,
 * whether it throws, and the topping lists the store holds afterwards. A table supplies the
 * products before and after a change, the topping id and at most one fault, and a single test body
 * plays each row on a new CatalogFixture, so no row sees another's writes. Two smaller tests cover
 * the exception type that reaches the caller and the id clean-up on its own.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/products/presentation/utils/topping_link_sync.h"
#include "test_registry.h"
#include "topping_link_requests.h"

#include <QJsonArray>
#include <QTest>

using namespace qev;

using testsupport::CatalogFixture;
using testsupport::runTask;


namespace {

// The demo café's first store: the iced black coffee offers sugar (1) and ice (2); the cappuccino
// offers the extras (3); the bánh mì lists no toppings at all.
const QString coffee = QStringLiteral("101501");
const QString cappuccino = QStringLiteral("101505");
const QString americano = QStringLiteral("101506"); // sugar, ice and the extras
const QString banhMi = QStringLiteral("101516");

} // namespace

// How a change of a topping's products reaches each product's own topping list on the back office.
class ToppingLinkSyncTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row that writes nothing, or writes a list back as it was, expects the starting lists
    // "1,2|3|".
    void sequences_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("toppingId");
        QTest::addColumn<QString>("faultAt"); // "<method> <path>" armed with `fault`, or empty
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QStringList>("requests");
        QTest::addColumn<bool>("fails");
        // The lists after: coffee | cappuccino | bánh mì.
        QTest::addColumn<QString>("lists");

        // Fills the fault column where faultAt is empty; the test body then arms nothing, so this
        // value is not used.
        const FakeFault none;
        const QString readA = "GET /api/product/" + coffee + "/toppings";
        const QString writeA = "POST /api/product/" + coffee + "/toppings";
        // Additions come before removals. Coffee holds [1,2], so adding 3 posts [1,2,3];
        // cappuccino holds [3], so removing 3 posts an empty list.
        const QStringList addedThenRemoved{"GET " + coffee, "POST " + coffee + " [1,2,3]", "GET " + cappuccino,
                                           "POST " + cappuccino + " []"};
        QTest::newRow("A added, B removed") << QStringList{cappuccino} << QStringList{coffee} << "3"
                                            << "" << none << addedThenRemoved << false << "1,2,3||";
        // Trimming leaves cappuccino before, coffee after and topping "3", so the requests must
        // equal those of the previous row; the blank entries must not lead to a request.
        QTest::newRow("ids with surrounding blanks")
            << QStringList{" " + cappuccino + " ", "", "  "} << QStringList{coffee + " ", " "} << " 3 "
            << "" << none << addedThenRemoved << false << "1,2,3||";
        // Both lists run against the numeric order of the ids, so sorting them would fail this
        // row. Americano is not among the lists compared, and its result shows only in its POST,
        // where [1,2,3] becomes [1,2].
        QTest::newRow("added in the order after, removed in the order before")
            << QStringList{americano, cappuccino} << QStringList{banhMi, coffee} << "3"
            << "" << none << QStringList{"GET " + banhMi,     "POST " + banhMi + " [3]",
                                         "GET " + coffee,     "POST " + coffee + " [1,2,3]",
                                         "GET " + americano,  "POST " + americano + " [1,2]",
                                         "GET " + cappuccino, "POST " + cappuccino + " []"}
            << false << "1,2,3||3";
        // Order, blanks and the repeated coffee do not count as a change: both sides hold the same
        // two products.
        QTest::newRow("nothing changed: no request")
            << QStringList{coffee, cappuccino} << QStringList{" " + cappuccino, coffee, coffee} << "3"
            << "" << none << QStringList{} << false << "1,2|3|";
        // Coffee is new to the after list but already holds 1, so the POST carries [1,2] and not a
        // second 1.
        QTest::newRow("a product already listing it is written unchanged")
            << QStringList{} << QStringList{coffee} << "1"
            << "" << none << QStringList{"GET " + coffee, "POST " + coffee + " [1,2]"} << false << "1,2|3|";
        QTest::newRow("a product not listing it is written unchanged")
            << QStringList{banhMi} << QStringList{} << "3"
            << "" << none << QStringList{"GET " + banhMi, "POST " + banhMi + " []"} << false << "1,2|3|";

        const QStringList readOnly{"GET " + coffee};
        QTest::newRow("A's read fails: A not written, B untouched")
            << QStringList{cappuccino} << QStringList{coffee} << "3" << readA
            << FakeFault::status(500, "{\"message\":\"Lỗi\"}") << readOnly << true << "1,2|3|";
        QTest::newRow("A's read says success false")
            << QStringList{cappuccino} << QStringList{coffee} << "3" << readA
            << FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}})) << readOnly << true << "1,2|3|";
        QTest::newRow("A's read is not JSON") << QStringList{cappuccino} << QStringList{coffee} << "3" << readA
                                              << FakeFault::htmlPage(200) << readOnly << true << "1,2|3|";
        // Data that is a text must not pass for an empty list: the write would then send [3] and
        // coffee would lose 1 and 2.
        QTest::newRow("A's read holds no list")
            << QStringList{cappuccino} << QStringList{coffee} << "3" << readA
            << FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", true}, {"data", "none"}})) << readOnly
            << true << "1,2|3|";
        // The refused POST still appears among the requests, while the store keeps coffee at 1,2.
        QTest::newRow("A's write fails: B untouched")
            << QStringList{cappuccino} << QStringList{coffee} << "3" << writeA
            << FakeFault::replyWith(FakeReply::json(QJsonObject{{"success", false}, {"message", "Từ chối"}}))
            << QStringList{"GET " + coffee, "POST " + coffee + " [1,2,3]"} << true << "1,2|3|";
    }

    // Each product changed is read and then written whole, one request after the other; the first
    // failure ends it there.
    void sequences() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, toppingId);
        QFETCH(QString, faultAt);
        QFETCH(FakeFault, fault);
        QFETCH(QStringList, requests);
        QFETCH(bool, fails);
        QFETCH(QString, lists);

        CatalogFixture f;
        auto products = std::make_shared<ProductRemoteDataSource>(f.registry);
        // The fault has to be armed before the sync runs. The text splits at its first space: "GET
        // /api/product/101501/toppings" gives the method "GET" and the rest as the path.
        if (!faultAt.isEmpty())
            f.fake.failAlways(faultAt.section(' ', 0, 0).toLatin1(), faultAt.section(' ', 1), fault);

        bool failed = false;
        try {
            runTask(syncToppingLinkedProducts(CatalogFixture::accountKey, CatalogFixture::accountId,
                                              CatalogFixture::storeId, before, products, after, toppingId));
        } catch (...) {
            // Any exception counts here; its type and message are checked in
            // failurePassedOnUnchanged.
            failed = true;
        }
        QCOMPARE(toppinglinktest::linkRequests(f.fake), requests);
        QCOMPARE(failed, fails);
        // A product without toppings gives an empty part, so "1,2,3||" means that cappuccino and
        // bánh mì both have none.
        QCOMPARE(QStringList({toppinglinktest::toppingsOf(f.store(), coffee),
                              toppinglinktest::toppingsOf(f.store(), cappuccino),
                              toppinglinktest::toppingsOf(f.store(), banhMi)})
                     .join('|'),
                 lists);
    }

    // The failure is passed on as the product source gave it.
    void failurePassedOnUnchanged() {
        CatalogFixture f;
        auto products = std::make_shared<ProductRemoteDataSource>(f.registry);
        f.fake.failAlways("GET", "/api/product/" + coffee + "/toppings", FakeFault::status(404));
        try {
            runTask(syncToppingLinkedProducts(CatalogFixture::accountKey, CatalogFixture::accountId,
                                              CatalogFixture::storeId, {}, products, {coffee}, "3"));
            // Reached only if nothing was thrown; an exception of another type is not caught here
            // and fails the test as well.
            QFAIL("the sync succeeded");
        } catch (const NotFoundException &e) {
            QCOMPARE(e.message(), QString("Product not found"));
        }
    }

    void normalizeIds() {
        // The first occurrence sets the place: " b" gives b, "a " gives a, the blanks drop out,
        // the later b and a are repeats, and c comes last.
        QCOMPARE(toppinglinks::normalizeIds({" b", "a ", "", "b", "  ", "a", "c"}), QStringList({"b", "a", "c"}));
    }
};

QEV_TEST_CLASS(ToppingLinkSyncTest)
#include "test_topping_link_sync.moc"
