/*
 * Runs invoice search and invoice detail against a fake back office, first through the remote data
 * source and the repository, then through the lookup and detail controllers and their providers. A
 * test seeds invoices or faults in the fixture's fake, runs the coroutine to its end with runTask,
 * and compares the invoices, the request that was sent or the controller's state. Failures are
 * compared as one text, type, message and code joined by bars, with a dash where there is no code
 * and "ok" where nothing was thrown. Tests that answer out of order hold a request in the fake,
 * run a newer one and release the old one last.
 */
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "core/network/network_providers.h"
#include "core/providers/provider_container.h"
#include "features/sales_history/presentation/controllers/invoice_detail_controller.h"
#include "features/sales_history/presentation/controllers/invoice_lookup_controller.h"
#include "features/sales_history/presentation/providers/invoice_providers.h"
#include "invoice_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace qev::saleshistory;

using testsupport::InvoiceFixture;
using testsupport::outcomeOf;
using testsupport::runTask;

namespace {
// Ten in the morning of the day that day(5) stands for, so invoices stamped with it fall inside a
// search from day(5) to day(5).
const QDateTime march5(QDate(2024, 3, 5), QTime(10, 0));
const QString searchPath = QStringLiteral("/api/invoice/search");

// Noon, not midnight: searchRequest expects bounds of 00:00:00 and 23:59:59, so the source has to
// widen the date to the whole day itself. With midnight here a lower bound passed on unchanged
// would look right.
std::optional<QDateTime> day(int d) { return QDateTime(QDate(2024, 3, d), QTime(12, 0)); }

// Keeps the list's order, so comparing codes checks the sorting as well as which invoices came
// back.
QStringList codes(const QList<Invoice> &invoices) {
    QStringList out;
    for (const Invoice &i : invoices) out << i.invoiceNumber;
    return out;
}
} // namespace

// Qt Test calls init and cleanup around each data row, not only around each test function, so
// seeded invoices and faults set with failAlways end with the row that made them.
class InvoiceRemoteDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<InvoiceFixture> f;
    // The account the fixture's requests are made for. noSession passes another key on purpose, to
    // reach the failure that comes before a request.
    const QString key = InvoiceFixture::accountKey;
    static constexpr qint64 storeId = InvoiceFixture::storeId;

private Q_SLOTS:
    void init() { f = std::make_unique<InvoiceFixture>(); }
    void cleanup() { f.reset(); }

    // The search body key for key: the text only when not empty (sent as typed), the date filter
    // only for the dates given, cancelled invoices always left out, one page for everything.
    void searchRequest_data() {
        QTest::addColumn<int>("from"); // day of March 2024, 0 for none
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text"); // "<none>" for none
        QTest::addColumn<QByteArray>("params");
        // Shared tail of the expected params: it closes the filter and then the whole object, so
        // the text put before it must leave the filter open and end in a comma if it adds a date.
        // Single quotes keep the JSON readable here.
        const char *rest = "'disp_status':{'notEqual':'3'}},'paging':{'pageNumber':1,'pageSize':999999}}";
        QTest::newRow("no dates, no text") << 0 << 0 << "<none>" << QByteArray(QByteArray("{'filter':{") + rest);
        // Only greaterEqual is expected, with no lessEqual beside it, and the empty text must
        // leave searchText out altogether rather than send an empty one.
        QTest::newRow("from only, empty text")
            << 5 << 0 << ""
            << QByteArray(QByteArray("{'filter':{'invoice_date':{'greaterEqual':'2024-03-05 00:00:00'},") + rest);
        // The same day at both ends is a full day, 00:00:00 to 23:59:59. Two spaces are not empty,
        // so they are sent untrimmed.
        QTest::newRow("both, blank text sent as it is")
            << 5 << 5 << "  "
            << QByteArray(
                   QByteArray("{'searchText':'  ','filter':{'invoice_date':{'greaterEqual':'2024-03-05 00:00:00',"
                              "'lessEqual':'2024-03-05 23:59:59'},") +
                   rest);
    }
    void searchRequest() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(QByteArray, params);
        runTask(f->source->searchInvoices(key, storeId, from ? day(from) : std::nullopt, to ? day(to) : std::nullopt,
                                          text == "<none>" ? std::nullopt : std::optional<QString>(text)));
        const FakeRequest request = f->fake.lastRequest();
        QCOMPARE(request.path, searchPath);
        // The store goes in the query as text, not in the body.
        QCOMPARE(request.query, (QList<QPair<QString, QString>>{{"locationId", "101"}}));
        // Whole objects are compared, so an extra key in the body fails the test just as a missing
        // one does.
        QCOMPARE(request.jsonObject(), (QJsonObject{{"params", testsupport::obj(params.constData())}}));
    }

    // Every shape the back office answers in gives the same invoices, in its order.
    void fakeReplyShapes_data() {
        QTest::addColumn<QString>("shape");
        QTest::newRow("plain") << "";
        QTest::newRow("amounts as text") << "amountsAsText";
        QTest::newRow("rows under data.data") << "nestedData";
        QTest::newRow("snake_case lines") << "snakeCaseLines";
        QTest::newRow("no registration time") << "withoutRegisteredAt";
    }
    void fakeReplyShapes() {
        QFETCH(QString, shape);
        // Two at 29000 make the 58000 expected below for both the cart's total and the payment.
        f->addInvoice("1", march5, "Bạc xỉu", 2, 29000);
        f->addInvoice("2", march5.addSecs(3600), "Trà đào", 1, 35000);
        // A reference into the fake, so the flags change its next replies. A row's shape matches
        // one flag at most, and the empty shape of "plain" leaves the four off.
        FakeInvoiceData &d = f->invoices();
        d.amountsAsText = shape == "amountsAsText";
        d.nestedData = shape == "nestedData";
        d.snakeCaseLines = shape == "snakeCaseLines";
        d.withoutRegisteredAt = shape == "withoutRegisteredAt";
        const QList<Invoice> found = runTask(f->repository->searchInvoices(key, storeId, day(5), day(5), {}));
        // The invoice an hour later comes first: the reply runs from newest to oldest, which is
        // why last() below is invoice 1.
        QCOMPARE(codes(found), (QStringList{"HD2", "HD1"}));
        const Invoice &first = found.last();
        QCOMPARE(first.cart.grandTotal, Money(58000));
        QCOMPARE(first.cart.items.size(), 1);
        QCOMPARE(first.cart.items[0].product.name, QString("Bạc xỉu"));
        QCOMPARE(first.cart.items[0].quantity, 2.0);
        QCOMPARE(first.cart.items[0].unitPrice, Money(29000));
        QCOMPARE(first.cart.items[0].unitName, QString("Ly"));
        QCOMPARE(first.payments.size(), 1);
        QCOMPARE(first.payments[0].amount, Money(58000));
        QVERIFY(first.status == InvoiceStatus::paid);
        // Holds for the shape without a registration time too, so the reader must then find the
        // same moment elsewhere in the row.
        QCOMPARE(first.createdAt, std::optional<QDateTime>(march5));
        QCOMPARE(first.locationId, std::optional<qint64>(storeId));
    }

    // A busy shop's reply (rows read from its bytes, not decoded first) gives the records the
    // decoded rows give, in every shape the back office answers in.
    void largeRepliesReadAsDecodedOnes_data() { fakeReplyShapes_data(); }
    // Compares two ways of reading one reply, row by row: the rows as the two searches return
    // them, and the rows of a reply decoded as a whole. A change to one reader that the other does
    // not follow shows up here.
    void largeRepliesReadAsDecodedOnes() {
        QFETCH(QString, shape);
        // Some 400 KB: past the size from which a reply is decoded on the thread pool.
        for (int i = 0; i < 1200; ++i)
            f->addInvoice(QString::number(i + 1), march5.addSecs(i * 7), i % 2 ? "Trà \"đào\"" : "Bạc xỉu\n", 1 + i % 3,
                          29000 + i);
        FakeInvoiceData &d = f->invoices();
        d.amountsAsText = shape == "amountsAsText";
        d.nestedData = shape == "nestedData";
        d.snakeCaseLines = shape == "snakeCaseLines";
        d.withoutRegisteredAt = shape == "withoutRegisteredAt";
        const QList<Invoice> records = runTask(f->source->searchInvoiceRecords(key, storeId, day(5), day(5), {}));
        const QList<InvoiceDto> rows = runTask(f->source->searchInvoices(key, storeId, day(5), day(5), {}));
        // The same request with the reply decoded whole, read by the readers of decoded replies.
        const auto api = f->registry->clientFor(key);
        // Sends the body the data source builds for the same dates, so the fake answers with the
        // same invoices.
        const ApiResponse whole = runTask(api->post(searchPath, InvoiceRemoteDataSource::searchBody(day(5), day(5), {}),
                                                    QJsonObject{{"locationId", storeId}}, RequestOptions::bulkRead()));
        // Without this check the comparison could be between two results of the same reading from
        // bytes and would prove nothing.
        QVERIFY(!whole.undecodedRows);
        const QList<Invoice> decodedRecords = InvoiceRemoteDataSource::readSearchRecords(whole.data);
        const QList<InvoiceDto> decodedRows = InvoiceRemoteDataSource::readSearchReply(whole.data);
        QCOMPARE(records.size(), 1200);
        QCOMPARE(decodedRecords.size(), records.size());
        QCOMPARE(rows.size(), decodedRows.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            // The index is the failure message, since a bare comparison among 1200 rows would not
            // say which one differs.
            QVERIFY2(records[i] == decodedRecords[i], qPrintable(QString::number(i)));
            QVERIFY2(rows[i] == decodedRows[i], qPrintable(QString::number(i)));
        }
        // Newest first, so this is i = 1199, an odd number and therefore the quoted name. The last
        // record is i = 0, one at 29000.
        QCOMPARE(records.first().cart.items.first().product.name, QString("Trà \"đào\""));
        QCOMPARE(records.last().cart.grandTotal, Money(29000));
    }

    // Reply bodies the search reads, and those it refuses: a `data` without a row list is no reply
    // of no invoices.
    void replyBodies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The 7 is not an object and is passed over without failing the search. Compare the row
        // below with a numeric invoice_code, where an object that cannot be read fails the whole
        // search.
        QTest::newRow("a list of rows and junk")
            << QByteArray("{'data':[{'invoice_code':'A'},7,{'invoice_code':'B'}]}") << "A,B";
        QTest::newRow("rows under data.data")
            << QByteArray("{'data':{'data':[{'invoice_code':'A'}],'count':1}}") << "A";
        // A single invoice is not taken as a list of one, neither directly under data nor under
        // data.data.
        QTest::newRow("an invoice object without data")
            << QByteArray("{'data':{'invoice_code':'A'}}") << "Server|Invoice search reply (data is not rows)|-";
        QTest::newRow("data.data one invoice") << QByteArray("{'data':{'data':{'invoice_code':'A'}}}")
                                               << "Server|Invoice search reply (data is not rows)|-";
        QTest::newRow("no data") << QByteArray("{'success':true}")
                                 << "Server|Invoice search reply (data is not rows)|-";
        QTest::newRow("a list body") << QByteArray("[]") << "Server|Invoice search reply (not a JSON object)|-";
        QTest::newRow("a text body") << QByteArray("'ok'") << "Server|Invoice search reply (not a JSON object)|-";
        // The message names the field and both types, behind the search's own prefix.
        QTest::newRow("a row that does not read") << QByteArray("{'data':[{'invoice_code':5}]}")
                                                  << "Server|Failed to search invoices: invoice_code: expected string, "
                                                     "got number|-";
        // Large enough to be read from the reply's bytes.
        const QByteArray many = QByteArray("{'invoice_code':'A','description':'") + QByteArray(300 * 1024, 'x') + "'}";
        QTest::newRow("a large reply") << QByteArray("{'data':[" + many + ",7]}") << "A";
        QTest::newRow("a large reply under data.data") << QByteArray("{'data':{'data':[" + many + "]}}") << "A";
        QTest::newRow("a large reply with a row that does not read")
            << QByteArray("{'data':[" + many + ",{'invoice_code':5}]}")
            << "Server|Failed to search invoices: invoice_code: expected string, got number|-";
        // A refusal is never read as sales, however many rows it carries.
        QTest::newRow("a refusal with rows")
            << QByteArray("{'success':false,'message':'x','data':[{'invoice_code':'A'}]}") << "Server|x|-";
        // The success flag must be honoured even though the rows could be read before or without
        // it.
        QTest::newRow("a large reply refused")
            << QByteArray("{'success':false,'message':'x','data':[" + many + "]}") << "Server|x|-";
        // With no message in the reply, the name of the reply takes its place in the failure.
        QTest::newRow("a large reply refused without words")
            << QByteArray("{'success':false,'data':{'data':[" + many + "]}}") << "Server|Invoice search reply|-";
        QTest::newRow("a large reply whose data holds no row list")
            << QByteArray("{'data':{'rows':[" + many + "]}}") << "Server|Invoice search reply (data is not rows)|-";
    }
    void replyBodies() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        // The fault here is a normal JSON answer with a body of the test's choosing. It is set
        // with failAlways because two searches run against it.
        f->fake.failAlways("POST", searchPath,
                           FakeFault::replyWith(FakeReply::json(testsupport::val(body.constData()))));
        QString actual;
        // The lambda fills actual only if the search returns. On a failure the outcome text is
        // compared instead, so a leftover value in actual is not looked at.
        const QString outcome = outcomeOf(
            [&] { actual = codes(runTask(f->repository->searchInvoices(key, storeId, {}, {}, {}))).join(','); });
        QCOMPARE(outcome == "ok" ? actual : outcome, expected);
        // The rows the dashboard reads, decoded whole: the same outcome.
        const QString dtoOutcome = outcomeOf([&] {
            QStringList found;
            for (const InvoiceDto &row : runTask(f->source->searchInvoices(key, storeId, {}, {}, {})))
                found << row.invoiceNumber.value_or(QString());
            // Written by this second search alone when it succeeds, so the check below does not
            // pass on the codes left by the first.
            actual = found.join(',');
        });
        QCOMPARE(dtoOutcome == "ok" ? actual : dtoOutcome, expected);
    }

    // Failures of both requests. Users see the message alone: the body stays in the API log.
    void failures_data() {
        QTest::addColumn<bool>("detail");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected");
        // Swaps single quotes for double ones, so the bodies in the table can be written without
        // escapes.
        auto json = [](int status, const char *body) {
            return FakeFault::status(status, QByteArray(body).replace('\'', '"'));
        };
        // Runs the same faults through both requests with the same expected text, so search and
        // detail cannot drift apart in how they report a failure.
        for (const bool detail : {false, true}) {
            const char *which = detail ? "detail: " : "search: ";
            // Adds the detail column itself, so callers append only the fault and the expected
            // text. The prefix keeps the two sets of row names apart.
            auto row = [&](const char *name) -> QTestData & {
                return QTest::newRow(QByteArray(QByteArray(which) + name).constData()) << detail;
            };
            row("401") << json(401, "{'message':'Token expired'}") << "Unauthorized|Token expired|UNAUTHORIZED";
            // The server's own "nope" is dropped for a fixed message, unlike the 401 and the 500
            // rows, which keep the server's words.
            row("404") << json(404, "{'message':'nope'}") << "NotFound|Invoice not found|NOT_FOUND";
            row("500 message") << json(500, "{'message':'Lỗi máy chủ'}") << "Server|Lỗi máy chủ|500";
            row("500 error") << json(500, "{'error':'DB down'}") << "Server|DB down|500";
            // A message that is a number is still shown, as its text.
            row("500 numeric message") << json(500, "{'message':42}") << "Server|42|500";
            row("500 text") << FakeFault::plainText(500, "Bảo trì") << "Server|Bảo trì|500";
            // A web page is not a message for users: its body gives way to a general text, while
            // the plain text of the row above is shown as it came.
            row("502 web page") << FakeFault::htmlPage(502) << "Server|Server error|502";
            // No answer means no status, so there is no code to report; the time-out below has a
            // code of its own.
            row("dropped") << FakeFault::drop() << "Network|No internet connection|-";
            row("time-out") << FakeFault::stall() << "Timeout|Request timeout|TIMEOUT";
        }
    }
    void failures() {
        QFETCH(bool, detail);
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        // Invoice 9 exists, so a NotFound in the detail rows comes from the fault and not from an
        // unknown id.
        f->addInvoice("9", march5);
        f->fake.failAlways("*", detail ? QString("/api/invoice/9") : searchPath, fault);
        const QString outcome = outcomeOf([&] {
            if (detail) runTask(f->source->getInvoiceById(key, storeId, "9"));
            else runTask(f->source->searchInvoices(key, storeId, {}, {}, {}));
        });
        QCOMPARE(outcome, expected);
    }

    // Ids go into the path as one segment; an id that cannot name one invoice is refused before
    // any request. A found invoice's "data" must be an object.
    void invoiceIds_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // Left as it is, the slash would split the id into two segments and ask for another path.
        // The question mark below would start the query.
        QTest::newRow("slash") << "a/b"
                               << "/api/invoice/a%2Fb"
                               << "NotFound|Invoice not found|NOT_FOUND";
        QTest::newRow("question mark") << "?x"
                                       << "/api/invoice/%3Fx"
                                       << "NotFound|Invoice not found|NOT_FOUND";
        // Percent-encoding leaves dots alone, yet this segment means the parent path, so the id is
        // refused instead of escaped. An empty path in the table stands for no request sent.
        QTest::newRow("dot dot") << ".."
                                 << ""
                                 << "Validation|Invalid id|VALIDATION_ERROR";
        QTest::newRow("empty") << ""
                               << ""
                               << "Validation|Invalid id|VALIDATION_ERROR";
        QTest::newRow("found") << "9"
                               << "/api/invoice/9"
                               << "ok";
    }
    void invoiceIds() {
        QFETCH(QString, id);
        QFETCH(QString, path);
        QFETCH(QString, expected);
        f->addInvoice("9", march5);
        // Makes the count below cover this load alone: 0 for a refused id, 1 otherwise, also for
        // an invoice that is not found.
        f->fake.clearRequests();
        QCOMPARE(outcomeOf([&] { runTask(f->source->getInvoiceById(key, storeId, id)); }), expected);
        QCOMPARE(int(f->fake.requests().size()), path.isEmpty() ? 0 : 1);
        if (!path.isEmpty()) QCOMPARE(f->fake.lastRequest().path, path);
    }

    // An invoice's reply without an invoice says there is none; one with a list where the invoice
    // should be, or a refusal, cannot be read as an answer at all.
    void detailReplies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        // The three failures share the type Server and have no code, so the kind is what tells
        // them apart without reading the message. It is held as an int for the table and for
        // QCOMPARE.
        QTest::addColumn<int>("kind");
        QTest::newRow("data null") << QByteArray("{'success':true,'data':null}") << "Server|Invoice not found|-"
                                   << int(FailureKind::notFound);
        QTest::newRow("a list") << QByteArray("{'data':[]}") << "Server|Invoice reply (data is not an object or null)|-"
                                << int(FailureKind::unreadableReply);
        // The reply carries an invoice, but success is false, so the message wins and the invoice
        // is not returned.
        QTest::newRow("refused with an invoice")
            << QByteArray("{'success':false,'message':'Hết hạn dùng thử','data':{'invoice_code':'A'}}")
            << "Server|Hết hạn dùng thử|-" << int(FailureKind::refused);
    }
    void detailReplies() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        QFETCH(int, kind);
        f->fake.failAlways("GET", "/api/invoice/9",
                           FakeFault::replyWith(FakeReply::json(testsupport::val(body.constData()))));
        QCOMPARE(outcomeOf([&] { runTask(f->source->getInvoiceById(key, storeId, "9")); }), expected);
        // Loads a second time to get at the exception itself, as outcomeOf gives only its text.
        // failAlways answers both loads alike.
        try {
            runTask(f->source->getInvoiceById(key, storeId, "9"));
            QFAIL("the reply was read as an invoice");
        } catch (const AppException &e) {
            QCOMPARE(int(e.kind()), kind);
        }
    }

    // An account without a session fails with the search's prefix.
    void noSession() {
        // The missing session is wrapped as a Server failure behind the search's prefix, whereas a
        // 401 from the server keeps its Unauthorized type.
        QCOMPARE(outcomeOf([&] { runTask(f->source->searchInvoices("nobody", storeId, {}, {}, {})); }),
                 "Server|Failed to search invoices: No active session for account nobody|-");
    }

    // Lookup: a failure keeps the list beside its message; an expired session has its own text.
    void lookupKeepsListOnFailure() {
        f->addInvoice("1", march5);
        InvoiceLookupController lookup(f->repository, key, storeId);
        // searchInvoices takes no dates, so the range has to be in the controller before it is
        // called.
        lookup.updateFromDate(*day(5));
        lookup.updateToDate(*day(5));
        runTask(lookup.searchInvoices());
        QCOMPARE(codes(lookup.state().invoices), QStringList{"HD1"});

        f->fake.failAlways("POST", searchPath, FakeFault::unauthorizedStatus());
        // The controller does not throw to its caller: the task ends normally and the failure is
        // found in the state.
        runTask(lookup.searchInvoices());
        QCOMPARE(codes(lookup.state().invoices), QStringList{"HD1"});
        QCOMPARE(lookup.state().isLoading, false);
        QCOMPARE(lookup.state().error, std::optional<QString>("Phiên đăng nhập đã hết hạn. Vui lòng đăng nhập lại."));
        // The original exception is kept beside the text, so its type can still be told.
        // rethrow_exception needs a non-null pointer, so this also relies on the failure having
        // been stored.
        QVERIFY_THROWS_EXCEPTION(UnauthorizedException, std::rethrow_exception(lookup.state().errorException));

        // The first fault was set to apply always, so it is removed before the 404 takes its
        // place.
        f->fake.clearFaults();
        f->fake.failAlways("POST", searchPath, FakeFault::status(404));
        runTask(lookup.searchInvoices());
        // The shop reads its own words for a missing answer, not the reader's English.
        QCOMPARE(lookup.state().error, std::optional<QString>("Không tìm thấy dữ liệu"));
    }

    // A search of the old range that answers after the new range's does not replace it, and the
    // list stays loading until the newest search ends.
    void olderSearchAnsweringLateIsIgnored() {
        f->addInvoice("1", march5);
        f->addInvoice("2", march5.addDays(1));
        InvoiceLookupController lookup(f->repository, key, storeId);
        // Holds only the next search, so the one for the new range is answered at once.
        f->fake.failNext("POST", searchPath, FakeFault::stall());
        QCoro::Task<void> old = lookup.searchRange(*day(5), *day(5));
        // Waits until the fake holds the old request. Starting the second search earlier could let
        // it take the fault instead and turn the order round.
        QTRY_COMPARE(f->fake.stalledCount(), 1);
        runTask(lookup.searchRange(*day(6), *day(6)));
        QCOMPARE(codes(lookup.state().invoices), QStringList{"HD2"});
        QCOMPARE(lookup.state().isLoading, false);
        f->fake.releaseStalled();
        // The task can only be moved. Running it to its end makes sure the late answer has been
        // handled before the list is checked again.
        runTask(std::move(old));
        QCOMPARE(codes(lookup.state().invoices), QStringList{"HD2"});
        // The outdated search must leave no error behind either, not just no invoices.
        QCOMPARE(lookup.state().error, std::nullopt);
    }

    // A new range never shows the previous range's invoices while it loads.
    void newRangeStartsEmpty() {
        f->addInvoice("1", march5);
        InvoiceLookupController lookup(f->repository, key, storeId);
        runTask(lookup.searchRange(*day(5), *day(5)));
        QCOMPARE(lookup.state().invoices.size(), 1);
        f->fake.failNext("POST", searchPath, FakeFault::stall());
        QCoro::Task<void> next = lookup.searchRange(*day(7), *day(7));
        // Checked without running the event loop in between: the coroutine runs up to its first
        // wait as soon as it is called, so the list must be cleared before the request is awaited.
        QVERIFY(lookup.state().isLoading);
        QVERIFY(lookup.state().invoices.isEmpty());
        // Lets the search finish while lookup still exists, as the coroutine works on that local
        // controller.
        f->fake.releaseStalled();
        runTask(std::move(next));
    }

    // Two loads of one invoice answered out of order: the newer answer stays. A failure keeps the
    // invoice and says why in the text form of the failure.
    void detailLoadsOutOfOrder() {
        f->addInvoice("9", march5);
        InvoiceDetailController detail(f->repository, key, storeId, "9");
        f->fake.failNext("GET", "/api/invoice/9", FakeFault::stall());
        QCoro::Task<void> first = detail.loadInvoiceDetail();
        // As with the search, the first request must be held before the second starts, or the two
        // could change places.
        QTRY_COMPARE(f->fake.stalledCount(), 1);
        f->setInvoiceCode("9", "NEW");
        runTask(detail.loadInvoiceDetail());
        QCOMPARE(detail.state().invoice->invoiceNumber, QString("NEW"));
        // Changed just before the release, so a reply built at that moment would carry OLD. NEW
        // staying shows that the late answer was ignored.
        f->setInvoiceCode("9", "OLD");
        f->fake.releaseStalled();
        runTask(std::move(first));
        QCOMPARE(detail.state().invoice->invoiceNumber, QString("NEW"));

        f->fake.failNext("GET", "/api/invoice/9", FakeFault::stall());
        // This request is never released, so the load ends by its time-out, and the longer wait
        // given to runTask leaves room for that.
        runTask(detail.loadInvoiceDetail(), 15000);
        QCOMPARE(detail.state().invoice->invoiceNumber, QString("NEW"));
        // The controller's words for users; the data source reports the same failure as "Request
        // timeout".
        QCOMPARE(detail.state().error, std::optional<QString>("Máy chủ không trả lời kịp"));
        QCOMPARE(detail.state().isLoading, false);
    }

    // One state per store and one per invoice; all of them go when the account clients are
    // rebuilt (sign-in, sign-out).
    void statesPerStoreAndInvoice() {
        // The fixture's registry is put in place of the real one, so the providers build their
        // controllers on the fake's clients.
        ProviderContainer container({apiClientRegistryProvider.overrideWithValue(f->registry)});
        const auto one = container.read(invoiceDetailControllerProvider({key, storeId, "1"}));
        QVERIFY(one != container.read(invoiceDetailControllerProvider({key, storeId, "2"})));
        QCOMPARE(container.read(invoiceDetailControllerProvider({key, storeId, "1"})), one);
        const auto lookup = container.read(invoiceLookupControllerProvider({key, storeId}));
        QVERIFY(lookup != container.read(invoiceLookupControllerProvider({key, storeId + 1})));
        // The controllers are not invalidated themselves. They must go because they depend on the
        // registry, and a controller that outlived it would keep using the old account's client.
        container.invalidate(apiClientRegistryProvider);
        QVERIFY(container.read(invoiceLookupControllerProvider({key, storeId})) != lookup);
        QVERIFY(container.read(invoiceDetailControllerProvider({key, storeId, "1"})) != one);
    }
};

// The class has Q_OBJECT and lives in a .cpp, so the .moc include after this is needed for its
// slots to be found.
QEV_TEST_CLASS(InvoiceRemoteDataSourceTest)
#include "test_invoice_remote_data_source.moc"
