/*
 * Checks the sync adapter over real requests to the fake back office, in both directions: pulling
 * pages of records and sending outbox events. A test first sets up the fake, with stored records
 * or a prepared reply, then calls the adapter, and last compares the adapter's result with the
 * request the fake received. Most of the tables fix how replies are read, above all when a page
 * counts as failed and when a write may or may not have been applied. Each data row gets a harness
 * of its own, so prepared replies and recorded requests do not carry over.
 */
#include "backoffice/pos_store_data.h"
#include "core/exceptions/failure_text.h"
#include "sync_test_support.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace qev;

using namespace synctest;

namespace {

// `n` product rows as JSON list elements, without the brackets.
QByteArray rows(int n) {
    // rows(2) gives {"product_id":"P1"},{"product_id":"P2"}; rows(0) gives nothing, which is still
    // a valid list once bracketed.
    QByteArrayList out;
    for (int i = 1; i <= n; ++i) out << QByteArray("{\"product_id\":\"P") + QByteArray::number(i) + "\"}";
    return out.join(',');
}

} // namespace

class HaveroSyncApiTest : public QObject {
    Q_OBJECT
    std::unique_ptr<SyncHarness> h;

    // The page size is fixed at 500, and the hasMore values expected in the tables below depend on
    // it.
    PullPageResponse pull(qint64 since = 0, int page = 1, const QString &account = kAccount) {
        return runTask(h->api->pullUpdatedSince(account, QStringLiteral("product"), since, page, 500));
    }
    SyncApiResponse send(const OutboxEvent &event, const QString &account = kAccount) {
        return runTask(h->api->sendOutbox(account, event));
    }

private Q_SLOTS:
    // QTest calls init() and cleanup() round each data row, not just round each test function.
    void init() { h = std::make_unique<SyncHarness>(); }
    // Needed although init() assigns anew: the assignment would build the new harness before
    // destroying the old one, and two QuietDiagnostics would overlap.
    void cleanup() { h.reset(); }

    void pullQuery_data() {
        QTest::addColumn<qint64>("since");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("query");
        // %5B and %5D are the encoded brackets of params[paging][pageSize]. The text ends at the
        // page number, which each row appends along with any filter.
        const QString paging = QStringLiteral(
            "params%5Bpaging%5D%5BpageSize%5D=500&params%5Bpaging%5D%5BpageNumber%5D=");
        QTest::newRow("from the beginning: no filter") << qint64(0) << 1 << paging + "1";
        // 61 seconds after the epoch is 00:01:01 on 1970-01-01; in form encoding the space becomes
        // + and each colon %3A.
        QTest::newRow("a time: the filter in UTC, form-encoded")
            << qint64(61) << 2
            << paging + "2&params%5Bfilter%5D%5Bupd_dttm%5D%5BgreaterThan%5D=1970-01-01+00%3A01%3A01";
        // 1714532280 is 10680 seconds, or 2 h 58 min, after midnight UTC on 2024-05-01; local time
        // would show another hour on most machines.
        QTest::newRow("a later time")
            << qint64(1714532280) << 3
            << paging + "3&params%5Bfilter%5D%5Bupd_dttm%5D%5BgreaterThan%5D=2024-05-01+02%3A58%3A00";
    }
    // The query goes out exactly in this form and the back office reads it.
    void pullQuery() {
        QFETCH(qint64, since);
        QFETCH(int, page);
        QFETCH(QString, query);
        h->addRecords(QStringLiteral("product"), 3, 100);
        const PullPageResponse result = pull(since, page);
        QVERIFY(result.success);
        const FakeRequest request = h->fake.lastRequest();
        QCOMPARE(request.path, QStringLiteral("/api/product"));
        // Compares the raw text after the question mark; a parsed query would hide differences in
        // encoding and order.
        QCOMPARE(QString::fromLatin1(request.target.mid(request.target.indexOf('?') + 1)), query);
        QCOMPARE(request.bearerToken().isEmpty(), false);
    }

    void pullFilterSelectsChangedRows() {
        h->addRecords(QStringLiteral("product"), 10, 1000);
        // The filter is strictly greater than: of the times 1000 to 1009, the record updated at
        // 1004 itself is left out.
        const PullPageResponse result = pull(1004);
        QVERIFY(result.success);
        QCOMPARE(result.items.size(), 5); // updated at 1005..1009
        QCOMPARE(result.items.first().value("product_id").toString(), QStringLiteral("P000006"));
        QVERIFY(!result.hasMore);
    }

    void pageReading_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("items");
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<QString>("error");

        const auto list = [](int n, const char *rest) -> QByteArray {
            return "{\"success\":true,\"data\":[" + rows(n) + "]" + rest + "}";
        };
        // Two pages of 500 reach 1000 of the 1200, so more remain; the third page, in the next
        // row, reaches the end.
        QTest::newRow("count 1200, page 2") << 200 << list(500, ",\"count\":1200") << 2 << true << 500 << true << "";
        QTest::newRow("count 1200, page 3") << 200 << list(200, ",\"count\":1200") << 3 << true << 200 << false << "";
        // Without a count, fullness decides: 500 rows may have a successor, while the 499 of the
        // next row must be the last page.
        QTest::newRow("no count, full page") << 200 << list(500, "") << 1 << true << 500 << true << "";
        QTest::newRow("no count, 499 rows") << 200 << list(499, "") << 1 << true << 499 << false << "";
        QTest::newRow("nested data with its count")
            << 200 << j("{'success':true,'data':{'data':[{'id':'1'},{'id':'2'},{'id':'3'}],'count':3}}") << 1 << true
            << 3 << false << "";
        // The two counts disagree on purpose: 900 leaves more to fetch, whereas the outer 1 would
        // end the pull after this page.
        QTest::newRow("nested count wins over the body's")
            << 200 << j("{'data':{'data':[{'id':'1'}],'count':900},'count':1}") << 1 << true << 1 << true << "";
        // Of six elements only the two objects with content are kept; the others are dropped
        // without failing the page.
        QTest::newRow("non-objects and empty objects dropped")
            << 200 << j("{'success':true,'data':[{'id':'1'},7,'x',{},null,{'id':'2'}]}") << 1 << true << 2 << false
            << "";
        // Here `data` is a JSON string whose text is itself a list, so it has to be parsed a
        // second time.
        QTest::newRow("data is a JSON list in text")
            << 200 << j("{'success':true,'data':'[{\\'id\\':\\'1\\'},{\\'id\\':\\'2\\'}]'}").replace("\\'", "\\\"") << 1
            << true << 2 << false << "";
        // The text begins with a space and holds an object with its own count; 600 is above one
        // page of 500, so more remain.
        QTest::newRow("data is an envelope in text")
            << 200
            << j("{'success':true,'data':' {\\'data\\':[{\\'id\\':\\'1\\'}],\\'count\\':600}'}").replace("\\'", "\\\"")
            << 1 << true << 1 << true << "";
        // Text that cannot be read as records is taken for the back office's explanation and
        // becomes the error message.
        QTest::newRow("data text that is not JSON")
            << 200 << j("{'success':true,'data':'Forbidden'}") << 1 << false << 0 << false << "Forbidden";
        // This text does parse, but a list without a single object yields no records, so it is
        // treated as a message as well.
        QTest::newRow("data text with a list of numbers")
            << 200 << j("{'success':true,'data':'[1,2]'}") << 1 << false << 0 << false << "[1,2]";
        QTest::newRow("data text that does not parse")
            << 200 << j("{'success':true,'data':'{oops'}") << 1 << false << 0 << false << "{oops";
        // A page without its rows is not an empty page: the pull would count as done.
        for (const char *body : {"{'success':true}", "{'success':true,'data':null}", "{'success':true,'data':{}}",
                                 "{'success':true,'data':{'count':0}}"})
            QTest::newRow(body) << 200 << j(body) << 1 << false << 0 << false
                                << "Unexpected response format for product";
        // A refusal without a message still has to give the caller some text, hence the fixed
        // fallback.
        QTest::newRow("success false without message")
            << 200 << j("{'success':false}") << 1 << false << 0 << false << "Unknown error";
        QTest::newRow("success false with message")
            << 200 << j("{'success':false,'message':'Không có quyền'}") << 1 << false << 0 << false << "Không có quyền";
        // A number in text is accepted: "900" counts as 900, so a page of one row has successors.
        QTest::newRow("count as text") << 200 << j("{'success':true,'data':[{'id':'1'}],'count':'900'}") << 1 << true
                                       << 1 << true << "";
        // An unreadable count fails the page even though its list is well formed, as guessing
        // could end the pull too early.
        QTest::newRow("count as text that is no number fails")
            << 200 << j("{'success':true,'data':[],'count':'many'}") << 1 << false << 0 << false
            << "count: expected an integer, got string";
        // 1e300 is a valid JSON number but fits no 64-bit integer, so it is refused instead of
        // being cut down.
        QTest::newRow("count beyond 64 bits fails") << 200 << j("{'success':true,'data':[],'count':1e300}") << 1
                                                    << false << 0 << false << "count: expected an integer, got number";
        // Unlike the count, `success` is not converted from text: "true" in quotes is an error.
        QTest::newRow("success as text fails") << 200 << j("{'success':'true','data':[]}") << 1 << false << 0 << false
                                               << "success: expected a boolean, got string";
        QTest::newRow("a body that is not an object (captive portal)")
            << 200 << QByteArray("[1]") << 1 << false << 0 << false << "Unexpected response format for product";
        QTest::newRow("server error with message")
            << 500 << j("{'message':'Boom'}") << 1 << false << 0 << false << "Boom";
        // The text may also come under `error` instead of `message`.
        QTest::newRow("server error with error member")
            << 502 << j("{'error':'Bad gateway'}") << 1 << false << 0 << false << "Bad gateway";
    }
    void pageReading() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, page);
        QFETCH(bool, success);
        QFETCH(int, items);
        QFETCH(bool, hasMore);
        QFETCH(QString, error);
        h->fake.failNext("GET", "/api/product", jsonReply(status, body));
        const PullPageResponse result = pull(0, page);
        QCOMPARE(result.success, success);
        QCOMPARE(result.items.size(), items);
        QCOMPARE(result.hasMore, hasMore);
        QCOMPARE(result.errorMessage.value_or(QString()), error);
        // A failed page carries its failure, described for the shop.
        QCOMPARE(bool(result.fault), !success);
        // The failure must be of a kind the app can describe; `unknown` is not accepted for any
        // failing row.
        if (!success) QVERIFY(failureKind(result.fault) != FailureKind::unknown);
    }

    // A diagnostic line shows the start of a reply and its length, never a whole page of records.
    void diagnosticsShowOnlyTheStartOfAReply_data() {
        QTest::addColumn<QByteArray>("body");
        // The quotes are escaped so that the whole list fits inside a JSON string as the value of
        // `data`.
        QByteArray quoted = QByteArray("[" + rows(500) + "]");
        quoted.replace("\"", "\\\"");
        QTest::newRow("a page of 500 records as text in data")
            << QByteArray("{\"success\":true,\"data\":\"" + quoted + "\"}");
        QTest::newRow("a page of 500 records without its envelope") << QByteArray("[" + rows(500) + "]");
        QTest::newRow("a long refusal") << QByteArray("{\"success\":false,\"message\":\"" + QByteArray(3000, 'x') +
                                                      "\"}");
    }

    void diagnosticsShowOnlyTheStartOfAReply() {
        QFETCH(QByteArray, body);
        // Static because the handler below is a plain function and cannot capture. It outlives a
        // data row, so it is cleared first.
        static QStringList lines;
        lines.clear();
        // Takes the place of the harness's quiet handler for this one pull, so the informational
        // lines dropped there are collected here.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &message) { lines << message; });
        h->fake.failNext("GET", "/api/product", jsonReply(200, body));
        pull();
        // Put back before the first check: a failing QVERIFY leaves the function at once and would
        // leave this handler installed.
        qInstallMessageHandler(previous);
        QVERIFY(!lines.isEmpty());
        bool excerpted = false;
        for (const QString &line : std::as_const(lines)) {
            // The shortest body here has more than 3000 characters, so a line that carried a whole
            // reply could not stay below 400.
            QVERIFY2(line.size() < 400, qPrintable(line.left(300)));
            // The note of the length proves that a reply was logged and cut; short lines alone
            // would also pass if nothing of it were logged.
            excerpted = excerpted || line.contains(QStringLiteral(" characters)"));
        }
        QVERIFY2(excerpted, qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // A Wi-Fi login page comes with status 200, so the status alone must not make it an empty page
    // of records.
    void htmlPageFails() {
        h->fake.failNext(
            "GET", "/api/product",
            FakeFault::replyWith(FakeReply::raw(200, "<html><body>Wi-Fi login</body></html>", "text/html")));
        const PullPageResponse result = pull();
        QVERIFY(!result.success);
        QCOMPARE(result.errorMessage.value_or(QString()), QStringLiteral("Unexpected response format for product"));
    }

    // A missing session comes back as a failed page, not as an exception the caller would have to
    // catch.
    void pullWithoutSessionFails() {
        const PullPageResponse result = pull(0, 1, QStringLiteral("nobody"));
        QVERIFY(!result.success);
        QCOMPARE(result.errorMessage.value_or(QString()), QStringLiteral("No active session for account nobody"));
    }

    void invoiceCreateCarriesStoreAndIdempotencyKey() {
        const OutboxEvent event = h->invoiceEvent(QStringLiteral("REF-1"));
        const SyncApiResponse result = send(event);
        QVERIFY(result.success);
        QCOMPARE(result.statusCode, 200);
        QVERIFY(result.data->value("data").toObject().contains("invoice_id"));
        const FakeRequest request = h->fake.lastRequest();
        QCOMPARE(request.method, QByteArray("POST"));
        QCOMPARE(request.path, QStringLiteral("/api/invoice"));
        // The store is taken from the payload's locationId, the number 101, and becomes text in
        // the query.
        QCOMPARE(request.query, (QList<QPair<QString, QString>>{{"locationId", "101"}}));
        // The payload goes out whole: copying the store into the query does not remove it from the
        // body.
        QCOMPARE(request.jsonObject(), *event.payload);
        QCOMPARE(request.header("Idempotency-Key"), QByteArray("invoice|create|REF-1"));
        QCOMPARE(h->invoices(), 1);
    }

    void writesByOperation_data() {
        QTest::addColumn<QString>("entity");
        QTest::addColumn<int>("op");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("target");
        QTest::newRow("update of a customer") << "customer" << int(OutboxOp::update) << j("{'customer_name':'An'}")
                                              << QByteArray("PUT") << "/api/customer/C7";
        QTest::newRow("delete of a product")
            << "product" << int(OutboxOp::delete_) << QByteArray() << QByteArray("DELETE") << "/api/product/C7";
        // The id "C7/..?x" has its slash and question mark encoded. Left bare, they would lead to
        // another path and start a query.
        QTest::newRow("id made one path segment")
            << "customer" << int(OutboxOp::update) << j("{}") << QByteArray("PUT") << "/api/customer/C7%2F..%3Fx";
        // Without locationId, the store is read from location_id, here already a text.
        QTest::newRow("invoice with location_id")
            << "invoice" << int(OutboxOp::create) << j("{'location_id':'101','refTransactionCode':'R'}")
            << QByteArray("POST") << "/api/invoice?locationId=101";
        // A locationId that is present but null still wins: location_id 5 is not consulted, and no
        // store is sent.
        QTest::newRow("invoice with a null store")
            << "invoice" << int(OutboxOp::create) << j("{'locationId':null,'location_id':5}") << QByteArray("POST")
            << "/api/invoice";
    }
    void writesByOperation() {
        QFETCH(QString, entity);
        QFETCH(int, op);
        QFETCH(QByteArray, payload);
        QFETCH(QByteArray, method);
        QFETCH(QString, target);
        // Answers every method and path with success, so only the request that goes out decides
        // the test.
        h->fake.failAlways("*", "*", jsonReply(200, j("{'success':true}")));
        OutboxEvent event = h->invoiceEvent(QStringLiteral("X"));
        event.entity = entity;
        // The table has no column for the id, so it is chosen by the expected target: only the row
        // with an encoded slash uses the awkward one.
        event.entityId = target.contains(QLatin1String("%2F")) ? QStringLiteral("C7/..?x") : QStringLiteral("C7");
        event.op = OutboxOp(op);
        // Empty bytes stand for an event without any payload, which differs from one with an empty
        // object.
        event.payload = payload.isEmpty() ? std::nullopt : std::optional(QJsonDocument::fromJson(payload).object());
        QVERIFY(send(event).success);
        const FakeRequest request = h->fake.lastRequest();
        QCOMPARE(request.method, method);
        QCOMPARE(QString::fromLatin1(request.target), target);
        if (event.op == OutboxOp::delete_) QVERIFY(request.body.isEmpty());
        else QCOMPARE(request.jsonObject(), event.payload.value_or(QJsonObject()));
    }

    // `unknown` separates two kinds of failed answer: one that shows the back office refused the
    // write, and one, such as a web page or a strange body, from which nobody can tell whether it
    // was applied.
    void sendOutcomes_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<bool>("success");
        QTest::addColumn<int>("status"); // -1: none
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("unknown"); // whether the write may have been applied is unknown

        const QString format = QStringLiteral("Unexpected response format (status %1, type: %2)");
        // The 201 suggests success, but a list is no answer of the expected form, so the write is
        // neither counted as delivered nor as refused.
        QTest::newRow("2xx list body") << jsonReply(201, "[1,2]") << false << 201 << "BADRESPONSE"
                                       << format.arg(201).arg("array") << QByteArray() << true;
        QTest::newRow("200 login page") << FakeFault::htmlPage() << false << 200 << "BADRESPONSE"
                                        << format.arg(200).arg("string") << QByteArray() << true;
        // The one case where an empty body is fine; it is handed on as an empty object, so `data`
        // is still there to read.
        QTest::newRow("204 No Content is a delivery")
            << FakeFault::replyWith(FakeReply::raw(204, "", "")) << true << 204 << ""
            << "" << QByteArray("{}") << false;
        // A page in place of JSON may come from something in between, after the write was passed
        // on, so the outcome stays open. The next row has a JSON message with its 500 and counts
        // as a definite failure.
        QTest::newRow("503 page of a gateway") << FakeFault::htmlPage(503) << false << 503 << "BADRESPONSE"
                                               << "The back office answered with status 503" << QByteArray() << true;
        QTest::newRow("500 of the back office itself")
            << jsonReply(500, j("{'message':'Server error'}")) << false << 500 << "BADRESPONSE"
            << "Server error" << QByteArray() << false;
        QTest::newRow("409 with code and message")
            << jsonReply(409, j("{'code':'DUPLICATE','message':'Exists'}")) << false << 409 << "DUPLICATE"
            << "Exists" << QByteArray() << false;
        // An empty body does not make this outcome unknown: the 409 itself is a refusal.
        QTest::newRow("409 without body")
            << FakeFault::replyWith(FakeReply::raw(409, "", "")) << false << 409 << "BADRESPONSE"
            << "The back office answered with status 409" << QByteArray() << false;
        // The second pair of names, error_code and error, is read too, and the number 42 becomes
        // the text "42".
        QTest::newRow("422 with error_code and error")
            << jsonReply(422, j("{'error_code':42,'error':'Bad total'}")) << false << 422 << "42"
            << "Bad total" << QByteArray() << false;
        // A refusal under a 2xx status keeps the real status and hands on the whole reply in
        // `data`.
        QTest::newRow("2xx refusal with code and message")
            << jsonReply(200, j("{'success':false,'code':'CLOSED','message':'Ca đã đóng'}")) << false << 200 << "CLOSED"
            << "Ca đã đóng" << j("{'success':false,'code':'CLOSED','message':'Ca đã đóng'}") << false;
        // Without a code or message of its own, the refusal gets the fixed REFUSED code and text.
        QTest::newRow("2xx refusal without details")
            << jsonReply(200, j("{'success':false}")) << false << 200 << "REFUSED"
            << "Refused by the back office" << j("{'success':false}") << false;
        // The reply's status is 200, but the result reports 401, so callers see one status for a
        // lost session however it was told.
        QTest::newRow("refused session is a 401")
            << jsonReply(200, j("{'success':false,'code':'UNAUTHORIZED'}")) << false << 401 << "UNAUTHORIZED"
            << "Unauthorized access" << QByteArray() << false;
        // With no answer there is no status, and `unknown` stays false here and in the next row;
        // the error code is what marks these cases.
        QTest::newRow("dropped connection") << FakeFault::drop() << false << -1 << "CONNECTIONCLOSED"
                                            << "*" << QByteArray() << false;
        QTest::newRow("no answer in time") << FakeFault::stall() << false << -1 << "RECEIVETIMEOUT"
                                           << "*" << QByteArray() << false;
    }
    void sendOutcomes() {
        QFETCH(FakeFault, fault);
        QFETCH(bool, success);
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QByteArray, data);
        QFETCH(bool, unknown);
        h->fake.failAlways("POST", "/api/invoice", fault);
        const SyncApiResponse result = send(h->invoiceEvent(QStringLiteral("R1")));
        QCOMPARE(result.success, success);
        QCOMPARE(result.outcomeUnknown, unknown);
        QCOMPARE(result.statusCode.value_or(-1), status);
        QCOMPARE(result.errorCode.value_or(QString()), code);
        // "*" accepts any text as long as there is some, for failures where the table does not fix
        // the wording.
        if (message != QLatin1String("*")) QCOMPARE(result.errorMessage.value_or(QString()), message);
        else QVERIFY(!result.errorMessage.value_or(QString()).isEmpty());
        // An empty column means that `data` is not checked, not that it must be absent.
        if (!data.isEmpty()) QCOMPARE(*result.data, QJsonDocument::fromJson(data).object());
        // Lets go of the request held open by the stall() row before the harness is taken down.
        h->fake.releaseStalled();
    }

    // A paid order's deletion goes to the order endpoint with the account and store of its
    // payload; an order that is gone already counts as deleted, one that is still there or whose
    // fate the back office does not tell does not.
    void orderDeletion_data() {
        QTest::addColumn<bool>("orderStored");
        QTest::addColumn<QList<FakeFault>>("deleteFaults"); // played in turn (none: the route answers)
        QTest::addColumn<QList<FakeFault>>("readFaults");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("unknown");
        QTest::addColumn<int>("reads");
        const QList<FakeFault> none;
        QTest::newRow("deleted") << true << none << none << true << false << 0;
        // A 404 on the deletion itself settles the matter, so no read follows.
        QTest::newRow("404") << true << QList{jsonReply(404, j("{'message':'Not found'}"))} << none << true << false
                             << 0;
        // The order was never stored, so the fake's own route refuses the deletion; the read that
        // follows finds nothing, and that counts as deleted.
        QTest::newRow("refused, order gone") << false << none << none << true << false << 1;
        // The order is in the fake, but both replies are prepared, so the adapter's verdict rests
        // on the 404 of the read.
        QTest::newRow("refused, read 404") << true << QList{jsonReply(400, j("{'message':'Bad request'}"))}
                                           << QList{jsonReply(404, j("{}"))} << true << false << 1;
        // The read has no prepared reply, so the fake's route answers it and still finds the
        // order: a definite refusal.
        QTest::newRow("refused, still there")
            << true << QList{jsonReply(200, j("{'success':false,'message':'Đơn đang khoá'}"))} << none << false << false
            << 1;
        // The deletion was refused, but a web page in answer to the read says nothing about the
        // order, so the outcome becomes unknown.
        QTest::newRow("refused, read answered by a portal")
            << true << QList{jsonReply(422, j("{'message':'Không xoá được'}"))} << QList{FakeFault::htmlPage()} << false
            << true << 1;
        // A 503 leaves the outcome open at once, without a read. The next row skips the read too,
        // but there the outcome is known: a refused session deletes nothing.
        QTest::newRow("503 is not looked into") << true << QList{jsonReply(503, j("{}"))} << none << false << true << 0;
        QTest::newRow("refused session is not looked into")
            << true << QList{FakeFault::unauthorizedStatus()} << none << false << false << 0;
    }
    void orderDeletion() {
        QFETCH(bool, orderStored);
        QFETCH(QList<FakeFault>, deleteFaults);
        QFETCH(QList<FakeFault>, readFaults);
        QFETCH(bool, success);
        QFETCH(bool, unknown);
        QFETCH(int, reads);
        // A reference into the fake's state, not a copy, so the check at the end sees what the
        // deletion did to it.
        PosStoreData &store = h->fake.state().feature<FakePosData>().store(kStore);
        if (orderStored) store.orders.insert(57, QJsonObject{{"order_id", 57}, {"order_code", "DH.000057"}});
        for (const FakeFault &fault : deleteFaults) h->fake.failAlways("DELETE", "/api/order/57", fault);
        for (const FakeFault &fault : readFaults) h->fake.failAlways("GET", "/api/order/57", fault);
        OutboxEvent event = h->invoiceEvent(QStringLiteral("R1"));
        event.entity = QStringLiteral("sales_order");
        event.entityId = QStringLiteral("57");
        event.op = OutboxOp::delete_;
        event.payload = QJsonObject{{"accountId", kAccount}, {"locationId", kStore}, {"afterEventId", "EV-R1"}};
        event.idempotencyKey = QStringLiteral("sales_order|delete|57");

        const SyncApiResponse result = send(event);
        QCOMPARE(result.success, success);
        QCOMPARE(result.outcomeUnknown, unknown);
        const QList<FakeRequest> deletes = h->fake.requestsTo("DELETE", "/api/order/57");
        // Exactly one deletion goes out, whatever the answer: the adapter does not repeat it by
        // itself.
        QCOMPARE(deletes.size(), 1);
        QCOMPARE(deletes.first().query,
                 (QList<QPair<QString, QString>>{{"accountId", kAccount}, {"locationId", "101"}}));
        QVERIFY(deletes.first().body.isEmpty());
        const QList<FakeRequest> gets = h->fake.requestsTo("GET", "/api/order/57");
        QCOMPARE(gets.size(), reads);
        // The read must ask for the same account and store as the deletion, or it could miss an
        // order that still exists.
        if (reads > 0) QCOMPARE(gets.first().query, deletes.first().query);
        // Only in this case does the fake's own route handle the deletion; a prepared reply
        // answers without removing the order.
        if (orderStored && deleteFaults.isEmpty()) QVERIFY(!store.orders.contains(57));
    }

    void sendWithoutSessionFails() {
        const SyncApiResponse result = send(h->invoiceEvent(QStringLiteral("R1")), QStringLiteral("nobody"));
        QVERIFY(!result.success);
        QVERIFY(!result.statusCode);
        QCOMPARE(result.errorCode.value_or(QString()), QStringLiteral("UNKNOWN_ERROR"));
        QCOMPARE(result.errorMessage.value_or(QString()), QStringLiteral("No active session for account nobody"));
        // The missing session is noticed before anything is sent. The count of zero also relies on
        // the harness making no request while it is set up.
        QCOMPARE(h->fake.requests().size(), 0);
    }

    void isOnline_data() {
        QTest::addColumn<QString>("account");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<bool>("online");
        // A default FakeFault stands for no prepared reply, so the fake's own route answers.
        QTest::newRow("answer") << kAccount << FakeFault() << true;
        QTest::newRow("any JSON object") << kAccount << FakeFault::status(200, "{}") << true;
        QTest::newRow("portal's login page") << kAccount << FakeFault::htmlPage() << false;
        // Only a JSON object counts as the back office; a list, an empty body or a web page with
        // status 200 could come from anything on the way.
        QTest::newRow("200 JSON list") << kAccount << FakeFault::status(200, "[]") << false;
        QTest::newRow("200 empty body") << kAccount << FakeFault::status(200, "") << false;
        QTest::newRow("service unavailable") << kAccount << FakeFault::status(503) << false;
        QTest::newRow("no answer within the limit") << kAccount << FakeFault::stall() << false;
        QTest::newRow("no session") << QStringLiteral("nobody") << FakeFault() << false;
    }
    void isOnline() {
        QFETCH(QString, account);
        QFETCH(FakeFault, fault);
        QFETCH(bool, online);
        // Recognises the default FakeFault by its reply without headers. Registering it would
        // replace the route's real answer with an empty one.
        const bool none = fault.kind == FakeFault::Kind::Reply && fault.reply.headers.isEmpty();
        if (!none) h->fake.failAlways("GET", "/api/auth/me", fault);
        // The check's own limit (1.5 s here) ends it before the client's time-outs would.
        h->api->setOnlineCheckLimit(std::chrono::milliseconds(300));
        QCOMPARE(runTask(h->api->isOnline(account)), online);
        h->fake.releaseStalled();
    }
};

QEV_TEST_CLASS(HaveroSyncApiTest)
#include "test_havero_sync_api.moc"
