/*
 * Drives the order data source and the order repository against a fake back office and checks both
 * the requests sent and what is made of the replies. Most tests resolve one of the two from the
 * fixture's container, run the returned task to its end with runTask, and let the fake answer from
 * its own store or with a reply queued beforehand. A queued fault has to be in place before the
 * call it is meant for, and lastRequest has to be read before another request goes out. Results
 * and failures are flattened into strings, so one comparison per data row covers success and
 * failure alike.
 */
#include "backoffice/fake_reply.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/state_error.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/data/repositories/order_repository.h"
#include "features/pos/domain/models/pos_order_details.h"
#include "features/pos/presentation/controllers/pending_order_body.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "pos_fixture.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

Q_DECLARE_METATYPE(FakeReply)

namespace {

QString describe(const PosOrderItem &i) {
    QStringList toppings;
    // Toppings are joined in list order, so a line that comes back with the same toppings in
    // another order counts as different.
    for (const auto &t : i.toppings)
        toppings << QStringLiteral("%1:%2/%3:%4").arg(t.id, t.toppingName, t.toppingOptionName).arg(t.price.dong());
    return QStringList{i.productId,
                       i.productName,
                       i.productCode,
                       i.productType,
                       i.unitName,
                       QString::number(i.unitPrice.dong()),
                       i.productUnitId.value_or("<none>"),
                       QString::number(i.quantity),
                       toppings.join(','),
                       i.note.value_or("<none>"),
                       QString::number(i.discountAmount.dong())}
        .join('|');
}

// Turns a thrown failure into "<type>:<message>", with the code added for a server failure, for
// example "Server:gone:404". Handlers are tried from top to bottom, so AppException stands after
// the two kinds that have a prefix of their own. An exception of a type not listed here passes on
// to the caller.
QString failureOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const ServerException &e) {
        // The code is optional; "-" marks a server failure that came without one.
        return QStringLiteral("Server:") + e.message() + QStringLiteral(":") + e.code().value_or("-");
    } catch (const NetworkException &e) {
        return QStringLiteral("Network:") + e.message();
    } catch (const AppException &e) {
        return QStringLiteral("App:") + e.message();
    } catch (const StateError &e) {
        return QStringLiteral("State:") + e.message();
    }
    return QStringLiteral("ok");
}

// "ok", or what a failure was and the shop's sentence for it: "refused|<words>",
// "unreadable|<sentence>", "other|<sentence>".
QString orderCallOutcome(const std::function<void()> &call) {
    try {
        // Unlike failureOf, this catches whatever is thrown and sorts it by what the shop is told,
        // not by C++ type.
        call();
        return QStringLiteral("ok");
    } catch (...) {
        // Taken inside the handler, where it refers to the exception being handled; the pointer
        // keeps it alive for both the kind and the reason.
        const std::exception_ptr error = std::current_exception();
        const FailureKind kind = failureKind(error);
        // A kind that is neither a refusal nor an unreadable reply ends up as "other", so a new
        // kind would not fail here but in the comparison of the caller.
        const QString name = kind == FailureKind::refused           ? QStringLiteral("refused")
                             : kind == FailureKind::unreadableReply ? QStringLiteral("unreadable")
                                                                    : QStringLiteral("other");
        return name + QLatin1Char('|') + failureReason(error);
    }
}

// The two outcomes that many rows share, already with their kind in front. Tables that also expect
// values put "fail:" before them.
const QString unreadableSentence = QStringLiteral("unreadable|Máy chủ trả lời dữ liệu không đọc được");
// The sentence used when a reply refuses but has no message to show.
const QString refusedWithoutWords = QStringLiteral("refused|Máy chủ báo lỗi");

} // namespace

// QtTest calls init and cleanup around every test function and every data row, so stored orders
// and queued faults do not carry over from one row to the next. A slot ending in _data fills the
// table for the slot of the same name.
class OrderDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PosFixture> f;
    // Read from the container at each call, so it belongs to the current fixture; it may be used
    // only between init and cleanup, while f is set.
    std::shared_ptr<OrderRemoteDataSource> orders() { return f->container->read(orderRemoteDataSourceProvider); }
    std::shared_ptr<OrderRepository> repository() { return f->container->read(orderRepositoryProvider); }
    // Sent as locationId in the calls below. Some expected bodies spell the same id as 101, so
    // they have to change together.
    const qint64 store = democafe::firstStoreId;

private Q_SLOTS:
    // Signs in before the test body runs, because the calls need a session for f->accountKey; an
    // account without one ends in a StateError.
    void init() {
        f = std::make_unique<PosFixture>();
        f->signIn();
    }
    void cleanup() { f.reset(); }

    // Lines and customer written as the sale screen saves them come back equal when the order is
    // reopened, through the back office's snake_case storage and amounts sent back as text.
    void orderRoundTrip() {
        PosOrderItem latte;
        latte.productId = "101505";
        latte.productName = "Cappuccino";
        latte.productCode = "CF05";
        latte.productType = "1";
        latte.unitName = "Lớn";
        latte.unitPrice = 55000;
        latte.productUnitId = "1015052";
        latte.quantity = 2;
        latte.toppings = {PosToppingOption{"304", "Topping", "Thêm shot espresso", 12000},
                          PosToppingOption{"302", "Topping", "Thạch dừa", 5000}};
        // The blank at the end has to survive saving and reading; a trim on either way would make
        // describe differ.
        latte.note = "ít đá ";
        latte.discountAmount = 15000;
        PosOrderItem cake;
        cake.productName = "Món khác";
        cake.productType = "1";
        cake.unitName = "Món";
        cake.unitPrice = 20000;
        cake.productUnitId = "";
        cake.quantity = 1;

        // The customer is sent by id and name only; the phone compared further down is not part of
        // this body, so it has to come from the back office's own data.
        const QJsonObject body{{"accountId", democafe::accountId},
                               {"locationId", store},
                               {"tableId", "101101"},
                               {"tableName", "Bàn 1"},
                               {"areaId", "101001"},
                               {"customerId", "101802"},
                               {"customerName", "Trần Văn Minh"},
                               {"details", QJsonArray{pendingOrderDetailRow(latte), pendingOrderDetailRow(cake)}},
                               {"description", "Khách ngồi ngoài"},
                               {"orderDate", "2026-05-04"}};
        const auto created = runTask(repository()->createOrder(f->accountKey, body));
        QVERIFY(created);
        QVERIFY(!created->orderId.isEmpty());
        // A missing code becomes an empty text, which fails the prefix check instead of reading an
        // empty optional.
        QVERIFY(created->orderCode.value_or("").startsWith("DH."));

        const auto order = runTask(repository()->getOrderWithDetails(f->accountKey, store, created->orderId));
        QVERIFY(order);
        QCOMPARE(order->value("order_id").toString(), created->orderId);
        const QList<PosOrderItem> lines = parsePosOrderItemsFromOrderDetails(order->value("details"));
        // Checked before the lines are indexed: QCOMPARE leaves the test on a mismatch, so
        // lines[1] is not reached with fewer than two.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(describe(lines[0]), describe(latte));
        QCOMPARE(describe(lines[1]), describe(cake));
        const auto customer = parsePosCustomerFromOrderData(*order);
        QVERIFY(customer);
        QCOMPARE(QStringList({customer->customerId, customer->name, customer->phone}),
                 QStringList({"101802", "Trần Văn Minh", "0903123456"}));

        // The table now has a pending order; after an update the new lines are read back; after
        // the deletion it is gone.
        const auto pending = runTask(repository()->getPendingOrderWithDetailsForTable(f->accountKey, store, "101101"));
        QVERIFY(pending);
        QCOMPARE(pending->value("order_id").toString(), created->orderId);
        latte.quantity = 3;
        runTask(repository()->updateOrder(f->accountKey, store, created->orderId,
                                          QJsonObject{{"details", QJsonArray{pendingOrderDetailRow(latte)}}}));
        const auto updated = runTask(repository()->getOrderWithDetails(f->accountKey, store, created->orderId));
        // value(0) gives a default item when the list is empty, so lost lines show up as a failed
        // comparison and not as an index out of range.
        QCOMPARE(describe(parsePosOrderItemsFromOrderDetails(updated->value("details")).value(0)), describe(latte));
        runTask(repository()->deleteOrder(f->accountKey, store, created->orderId));
        // The back office refuses a read of an order it no longer has: a failure in its words.
        QCOMPARE(orderCallOutcome(
                     [&] { runTask(repository()->getOrderWithDetails(f->accountKey, store, created->orderId)); }),
                 QStringLiteral("refused|Không tìm thấy đơn hàng"));
        // The search by table treats a deleted order differently from the read by id above: it
        // finds no row and gives an empty result instead of a failure.
        QVERIFY(!runTask(repository()->getPendingOrderWithDetailsForTable(f->accountKey, store, "101101")));
    }

    void createReplies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numeric orderId, no code") << jsonBytes("{'success':true,'data':{'orderId':57}}") << "57|<none>";
        // With both spellings present order_id wins, so the result is 9 and not 8; an empty code
        // is treated like an absent one.
        QTest::newRow("order_id before orderId, empty code")
            << jsonBytes("{'success':true,'data':{'order_id':'9','orderId':'8','order_code':''}}") << "9|<none>";
        QTest::newRow("code kept") << jsonBytes("{'success':true,'data':{'order_id':9,'order_code':'DH.9'}}")
                                   << "9|DH.9";
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: read through one it would end
        // in 992.
        QTest::newRow("an id above 2^53 keeps every digit")
            << jsonBytes("{'success':true,'data':{'order_id':9007199254740993}}") << "9007199254740993|<none>";
        // An empty id voids the whole result, which is why no code part follows.
        QTest::newRow("empty order id") << jsonBytes("{'success':true,'data':{'order_id':''}}") << "<none>";
        // Neither the text 'true' nor the missing data is a failure; the caller just gets no
        // order.
        QTest::newRow("success as text, no order") << jsonBytes("{'success':'true'}") << "<none>";
        QTest::newRow("data is a list") << jsonBytes("{'success':true,'data':[{'order_id':1}]}")
                                        << "fail:" + unreadableSentence;
        QTest::newRow("body is a list") << jsonBytes("[1]") << "fail:" + unreadableSentence;
        QTest::newRow("web page") << QByteArray("<html><body>Wi-Fi</body></html>") << "fail:" + unreadableSentence;
        // The refusal is looked at before the data, so the order id that comes with it is not
        // used.
        QTest::newRow("refusal with message")
            << jsonBytes("{'success':false,'message':'Bàn đã có đơn','data':{'order_id':3}}")
            << "fail:refused|Bàn đã có đơn";
        // A text under data is not taken for the message, so the general sentence appears.
        QTest::newRow("refusal with data only")
            << jsonBytes("{'success':false,'data':'Thiếu chi tiết'}") << "fail:" + refusedWithoutWords;
    }
    void createReplies() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The queued reply has status 200, so what the row expects follows from the body alone and
        // not from an HTTP error.
        f->fake.failNext("POST", "/api/order", FakeFault::replyWith(FakeReply::raw(200, body, "application/json")));
        QString actual;
        // actual is assigned only when the call returns; if it throws, actual stays empty and the
        // comparison below uses the failure text instead.
        const QString failure = orderCallOutcome([&] {
            const auto r = runTask(orders()->createOrder(f->accountKey, QJsonObject{{"details", QJsonArray{}}}));
            actual = r ? r->orderId + "|" + r->orderCode.value_or("<none>") : QStringLiteral("<none>");
        });
        QCOMPARE(failure == "ok" ? actual : "fail:" + failure, expected);
    }

    // An update or a deletion is done on an empty reply or any JSON that does not refuse; a
    // refusal or a body that is not JSON is not done. (The order is there: a deletion refused for
    // an order that cannot be read any more is done, the order being gone already.)
    void writeReplies_data() {
        QTest::addColumn<QByteArray>("body");
        // The outcome string as it is, without "fail:", since these calls have no value to report.
        QTest::addColumn<QString>("expected");
        QTest::newRow("success true") << jsonBytes("{'success':true,'data':null}") << "ok";
        QTest::newRow("no success key") << jsonBytes("{'message':'ok'}") << "ok";
        QTest::newRow("success as text is no refusal") << jsonBytes("{'success':'false'}") << "ok";
        // A bare JSON string is valid JSON though not an object, and that is enough for a write to
        // count as done.
        QTest::newRow("text body") << QByteArray("\"saved\"") << "ok";
        QTest::newRow("empty body") << QByteArray() << "ok";
        QTest::newRow("refused with words")
            << jsonBytes("{'success':false,'message':'Đơn đã thanh toán'}") << "refused|Đơn đã thanh toán";
        QTest::newRow("refused without words") << jsonBytes("{'success':false,'data':{'a':1}}") << refusedWithoutWords;
        QTest::newRow("web page") << QByteArray("<!DOCTYPE html><html></html>") << unreadableSentence;
        // Breaks off in the middle of a list, so unlike the empty body above it is a reply that
        // was started and cannot be read.
        QTest::newRow("broken JSON") << QByteArray("{\"success\": true, \"data\": [1,") << unreadableSentence;
    }
    void writeReplies() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // One reply serves both calls, since an update and a deletion are to judge the same body
        // alike. It is queued separately for each method because failNext covers a single request.
        const FakeFault fault = FakeFault::replyWith(FakeReply::raw(200, body, "application/json"));
        f->fake.failNext("PUT", "/api/order/*", fault);
        // No order 5 is stored yet; the queued reply answers in place of the store, so the rows
        // that expect "ok" still get it.
        QCOMPARE(orderCallOutcome([&] { runTask(orders()->updateOrder(f->accountKey, store, "5", {})); }), expected);
        // Has to come before the deletion: without a readable order 5 the refused rows would end
        // as "ok", because the repository takes an order that is gone as deleted.
        f->store().orders.insert(5, QJsonObject{{"order_id", 5}, {"details", QJsonArray()}});
        f->fake.failNext("DELETE", "/api/order/*", fault);
        QCOMPARE(orderCallOutcome([&] { runTask(repository()->deleteOrder(f->accountKey, store, "5")); }), expected);
    }

    void transportFailures_data() {
        QTest::addColumn<FakeFault>("fault");
        // "Server:<message>:<status>". The message comes from a plain text body, from 'error' or
        // from 'message', depending on what the reply holds.
        QTest::addColumn<QString>("expected");
        QTest::newRow("500 with a text body") << FakeFault::plainText(500, "Máy chủ bận") << "Server:Máy chủ bận:500";
        QTest::newRow("404 with error") << FakeFault::status(404, jsonBytes("{'error':'gone'}")) << "Server:gone:404";
        QTest::newRow("401 with message")
            << FakeFault::status(401, jsonBytes("{'message':'Hết phiên'}")) << "Server:Hết phiên:401";
        // An empty object offers no words, so a fixed text stands in and only the status tells
        // such failures apart.
        QTest::newRow("502 without anything") << FakeFault::status(502, "{}") << "Server:Server error:502";
    }
    void transportFailures() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        // failAlways rather than failNext, since the read and the deletion below both need the
        // fault; the wildcards match either method and the id in the path.
        f->fake.failAlways("*", "/api/order*", fault);
        QCOMPARE(failureOf([&] { runTask(orders()->getOrder(f->accountKey, store, "1")); }), expected);
        // Deletion does not read the answer, but a failed request still fails.
        QCOMPARE(failureOf([&] { runTask(orders()->deleteOrder(f->accountKey, store, "1")); }), expected);
    }

    void noAnswerIsANetworkFailure() {
        // Set after init has signed in, so it is the search that loses its connection and not the
        // sign-in.
        f->fake.failAlways("*", "*", FakeFault::drop());
        const QString failure = failureOf([&] { runTask(orders()->searchPendingOrdersFull(f->accountKey, store)); });
        // "Network:" is 8 characters long, so a size above 8 means there is some message after it,
        // without tying the test to its wording.
        QVERIFY2(failure.startsWith("Network:") && failure.size() > 8, qPrintable(failure));
    }

    void unknownAccountIsTheRegistrysStateError() {
        // The StateError has to reach the caller as it is; wrapped in one of the app's exceptions
        // it would come out with another prefix.
        QCOMPARE(failureOf([&] { runTask(orders()->getOrder("nobody", store, "1")); }),
                 QStringLiteral("State:No active session for account nobody"));
    }

    void idsArePercentEncodedAndStoreIdsSent() {
        // The back office has no such order and says so.
        QCOMPARE(orderCallOutcome([&] { runTask(orders()->getOrder(f->accountKey, store, "A/1 x?")); }),
                 QStringLiteral("refused|Không tìm thấy đơn hàng"));
        const FakeRequest r = f->fake.lastRequest();
        // The path is kept as sent: the slash is %2F, the blank %20 and the question mark %3F.
        QCOMPARE(r.path, QStringLiteral("/api/order/A%2F1%20x%3F"));
        // Segments are split first and decoded after, so with "api" and "order" at 0 and 1 the
        // whole id sits at index 2, slash included.
        QCOMPARE(r.segments.value(2), QStringLiteral("A/1 x?"));
        QCOMPARE(r.queryValue("accountId"), f->accountKey);
        QCOMPARE(r.queryValue("locationId"), QString::number(store));
    }

    void pendingSearchFilter() {
        // An empty table id means no table: the filter holds just the condition that
        // ref_transaction_code is null. The account goes out as text and the store as a number,
        // and the one large page saves asking for further ones.
        runTask(orders()->searchPendingOrdersFull(f->accountKey, store, ""));
        QCOMPARE(
            f->fake.lastRequest().jsonObject(),
            obj("{'params':{'filter':{'ref_transaction_code':{'equal':null}},'paging':{'pageNumber':1,'pageSize':99999}},"
                "'accountId':'7','locationId':101}"));
        // A given table adds a second condition and leaves the first in place; the id is compared
        // as text.
        runTask(orders()->searchPendingOrders(f->accountKey, store, "101101"));
        QCOMPARE(f->fake.lastRequest().jsonObject().value("params").toObject().value("filter").toObject(),
                 obj("{'ref_transaction_code':{'equal':null},'table_id':{'equal':'101101'}}"));
    }

    void pendingReplies_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("expected"); // rows|count|amount|tax, or fail:message
        // The reply's own count wins over the number of rows, 12 against 2, and its sub totals
        // over the row amounts. 150000.5 is rounded up to 150001.
        QTest::newRow("count as text, totals as text")
            << QJsonValue(obj(
                   "{'data':[{'amount':1},{'amount':2}],'count':'12','sub_totals':{'amount':'150000.5','tax_amount':'12000'}}"))
            << "2|12|150001|12000";
        // Rounding comes before adding: 1500.4 becomes 1500 twice, giving 3000, where adding first
        // would give 3000.8 and so 3001. The tax likewise is 1 + 1 = 2 and not 1.
        QTest::newRow("fractional rows, each rounded as read")
            << QJsonValue(obj("{'data':[{'amount':'1500.4','tax_amount':0.5},{'amount':1500.4,'tax_amount':'0.5'}]}"))
            << "2|2|3000|2";
        // The 7 is not an object and is dropped, leaving 2 rows. Without a count the rows are
        // counted, the amounts add up to 15000, and the missing tax of the second row counts as 0.
        QTest::newRow("nested rows, count absent, rows summed")
            << QJsonValue(
                   obj("{'success':true,'data':{'data':[{'amount':'10000','tax_amount':800},{'amount':5000},7]}}"))
            << "2|2|15000|800";
        // An unreadable count falls back to the number of rows, here 1.
        QTest::newRow("count not a number") << QJsonValue(obj("{'data':[{}],'count':'many'}")) << "1|1|0|0";
        // Once sub totals are present the rows are not used for money, so the missing amount is 0
        // and not 9. The camelCase spelling of the keys is read too.
        QTest::newRow("sub totals without amount are not summed")
            << QJsonValue(obj("{'data':[{'amount':9}],'subTotals':{'taxAmount':'3'}}")) << "1|1|0|3";
        QTest::newRow("not an object") << QJsonValue(QStringLiteral("oops")) << "fail:" + unreadableSentence;
        // A count alone is not enough: without a list of rows the reply is unreadable, not an
        // empty result.
        QTest::newRow("no rows") << QJsonValue(obj("{'success':true,'count':3}")) << "fail:" + unreadableSentence;
        QTest::newRow("refused with message")
            << QJsonValue(obj("{'success':false,'message':'Không có quyền'}")) << "fail:refused|Không có quyền";
        // The refusal wins even though the rows and the count could be read.
        QTest::newRow("refused with rows")
            << QJsonValue(obj("{'success':false,'message':'Không có quyền','data':[{'amount':1}],'count':1}"))
            << "fail:refused|Không có quyền";
        QTest::newRow("refused without message")
            << QJsonValue(obj("{'success':false}")) << "fail:" + refusedWithoutWords;
    }
    void pendingReplies() {
        QFETCH(QJsonValue, body);
        QFETCH(QString, expected);
        QString actual;
        const QString failure = orderCallOutcome([&] {
            // Calls the parser directly on a value, so neither the fake nor a request is involved.
            const auto r = OrderRemoteDataSource::parseSearchPendingOrdersResponse(body);
            actual = QStringLiteral("%1|%2|%3|%4")
                         .arg(r.rows.size())
                         .arg(r.count)
                         .arg(r.amount.dong())
                         .arg(r.taxAmount.dong());
        });
        QCOMPARE(failure == "ok" ? actual : "fail:" + failure, expected);
    }

    // The first row has no order_id and the second has 5. The lookup must not move on to the
    // second row, which may be about something else.
    void pendingOrderOfATableNeedsTheFirstRowsId() {
        f->fake.failNext(
            "POST", "/api/order/search-pending",
            FakeFault::replyWith(FakeReply::json(obj("{'success':true,'data':[{'table_id':1},{'order_id':5}]}"))));
        QVERIFY(!runTask(repository()->getPendingOrderWithDetailsForTable(f->accountKey, store, "1")));
        // No read follows the search either, so no request goes out with an empty id in its path.
        QCOMPARE(f->fake.requestsTo("GET", "/api/order/*").size(), 0);
    }

    // The reply names order 77 while 78 was asked for. The result carries 78 and keeps the other
    // fields, so later calls made with its order_id go to the order that was asked for.
    void orderReadByIdTakesTheAskedId() {
        f->fake.failNext(
            "GET", "/api/order/78",
            FakeFault::replyWith(FakeReply::json(obj("{'success':true,'data':{'order_id':'77','amount':'1'}}"))));
        const auto order = runTask(repository()->getOrderWithDetails(f->accountKey, store, "78"));
        QVERIFY(order);
        QCOMPARE(*order, obj("{'order_id':'78','amount':'1'}"));
        // An accepted read without an order gives none; a refusal is a failure, not "no order".
        f->fake.failNext("GET", "/api/order/78",
                         FakeFault::replyWith(FakeReply::json(obj("{'success':true,'data':null}"))));
        QVERIFY(!runTask(repository()->getOrderWithDetails(f->accountKey, store, "78")));
        f->fake.failNext("GET", "/api/order/78",
                         FakeFault::replyWith(FakeReply::json(obj("{'success':false,'message':'Không có quyền'}"))));
        QCOMPARE(orderCallOutcome([&] { runTask(repository()->getOrderWithDetails(f->accountKey, store, "78")); }),
                 QStringLiteral("refused|Không có quyền"));
    }

    // Ids above 2^53 keep every digit from the back office's rows to the paths asked next.
    void longIdsKeepEveryDigit() {
        // Joined into the replies below without quotes, so it arrives as a JSON number, the form
        // in which digits could be lost.
        const QByteArray id = "9007199254740993";
        f->fake.failNext("POST", "/api/order/search-pending",
                         FakeFault::replyWith(FakeReply::raw(
                             200, "{\"success\":true,\"data\":{\"data\":[{\"order_id\":" + id + "}]},\"count\":1}",
                             "application/json")));
        // Both replies are queued before the one call, which first searches and then reads the
        // order found. The path has the full id, so a rounded id would miss this reply.
        f->fake.failNext(
            "GET", "/api/order/" + QString::fromLatin1(id),
            FakeFault::replyWith(FakeReply::raw(
                200, "{\"success\":true,\"data\":{\"order_id\":" + id + ",\"details\":[]}}", "application/json")));
        const auto order = runTask(repository()->getPendingOrderWithDetailsForTable(f->accountKey, store, "101101"));
        QVERIFY(order);
        QCOMPARE(f->fake.lastRequest().path, "/api/order/" + QString::fromLatin1(id));
        // toString gives an empty text for a JSON number, so this also checks that the id has been
        // turned into text, which the update below relies on.
        QCOMPARE(order->value("order_id").toString(), QString::fromLatin1(id));
        f->fake.failNext("PUT", "/api/order/*", FakeFault::replyWith(FakeReply::json(obj("{'success':true}"))));
        runTask(repository()->updateOrder(f->accountKey, store, order->value("order_id").toString(), {}));
        QCOMPARE(f->fake.lastRequest().path, "/api/order/" + QString::fromLatin1(id));
    }

    void periodSearch() {
        runTask(orders()->createOrder(
            f->accountKey, obj("{'locationId':101,'orderDate':'2026-05-03','details':[{'productId':'1'}]}")));
        runTask(orders()->createOrder(
            f->accountKey, obj("{'locationId':101,'orderDate':'2026-05-06','details':[{'productId':'1'}]}")));
        // The period starts at 15:00 and ends at 01:00, yet whole days are searched. The order of
        // 3 May lies inside it and the one of 6 May outside, hence one row.
        const auto rows = runTask(orders()->searchOrders(f->accountKey, store,
                                                         QDateTime(QDate(2026, 5, 1), QTime(15, 0)),
                                                         QDateTime(QDate(2026, 5, 4), QTime(1, 0))));
        QCOMPARE(rows.size(), 1);
        const QJsonObject filter =
            f->fake.lastRequest().jsonObject().value("params").toObject().value("filter").toObject();
        // Both times of day are replaced: the first day counts from 00:00:00 and the last to
        // 23:59:59.
        QCOMPARE(filter,
                 obj("{'order_date':{'greaterEqual':'2026-05-01 00:00:00','lessEqual':'2026-05-04 23:59:59'}}"));
    }
};

// The include below brings in moc's output for this class, which is needed here because a Q_OBJECT
// class declared in a .cpp file has no header to generate it from.
QEV_TEST_CLASS(OrderDataSourceTest)
#include "test_order_data_source.moc"
