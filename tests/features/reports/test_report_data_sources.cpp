/*
 * Drives the report data source against an in-process fake backend and checks both what it sends
 * and how it reads the answers. A test prepares the fake (sales, a fixed reply or a queued fault),
 * runs the load to its end, then looks at the result and at the requests the fake recorded. Loads
 * that may fail go through one helper that turns rows, statuses, lost connections, refusals and
 * bad arguments into a short text, so data rows can state them alike. A new backend and source are
 * built before each test function or data row, so sales and faults do not leak between them. The
 * last tests go through the provider container instead of calling the source.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "backoffice/invoice_fake_data.h"
#include "backoffice/report_fake_data.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_failure.h"
#include "core/network/havero_api.h"
#include "core/network/network_providers.h"
#include "core/providers/provider_container.h"
#include "core/utils/json_readers.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/reports/data/datasources/report_remote_data_source.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using testsupport::CatalogFixture;
using testsupport::obj;
using testsupport::runTask;

namespace {

// The two products paths stand in the order they are tried. The tests build their expected texts
// from these constants, so the path in an outcome tells which of the two requests failed.
const QString kFirstProductPath = QStringLiteral("/api/report/revenue/report2-product");
const QString kSecondProductPath = QStringLiteral("/api/report/revenue/report2-product-data");
const QString kPaymentLookupPath = QStringLiteral("/api/report/revenue/report2-payment-lookup");

// What a load ended with: "ok <rows>", "status <code> <path>" for an answer outside 2xx, "no reply
// <path>", "refused <message> <code>", "argument <name>=<value>: <message>".
template<typename T>
QString outcome(QCoro::Task<T> task, std::function<QString(const T &)> describe) {
    // The load is called while the arguments are built, before this try is entered. Only failures
    // carried by the task and rethrown while it runs are turned into text here; an exception
    // thrown directly by the call would escape to the test.
    try {
        // A QCoro task can be moved but not copied, hence the move. The describe function runs
        // after the load has finished and sees a complete result.
        return describe(runTask(std::move(task)));
    } catch (const ApiFailure &failure) {
        // A failure without a response means that no answer arrived, so the status may only be
        // read behind this check. The path comes from the failed request itself, which is how the
        // fallback test tells the first products path from the second.
        if (failure.response())
            return QStringLiteral("status %1 %2").arg(failure.response()->statusCode).arg(failure.request().path);
        return QStringLiteral("no reply %1").arg(failure.request().path);
    } catch (const ServerException &e) {
        // A refusal without a code prints "-", so a refusal that only carries the message "Report
        // reply" reads "refused Report reply -".
        return QStringLiteral("refused %1 %2").arg(e.message(), e.code().value_or("-"));
    } catch (const ReportArgumentError &e) {
        // Name and value are printed even when empty, which is why the unpaid-orders refusal below
        // starts with "argument =:".
        return QStringLiteral("argument %1=%2: %3").arg(e.name(), e.value(), e.message());
    }
}

QString rowsOf(const ReportApiResult &r) { return QStringLiteral("ok %1").arg(r.rows.size()); }
QString lookupRowsOf(const ReportLookupResult &r) { return QStringLiteral("ok %1").arg(r.rows.size()); }

// Lets expected JSON be written with single quotes, which saves escaping each double quote in the
// C++ literals.
QJsonObject compactObject(const char *json) { return obj(json); }

} // namespace

// The report sources over real HTTP: the endpoint tables, the fallback on 404 only, the request
// body, the reply readings and the provider entries.
class ReportDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> f;
    // Declared after the fixture, so it is destroyed before it: the source is built on the
    // fixture's registry.
    std::unique_ptr<ReportRemoteDataSource> source;
    const QString key = CatalogFixture::accountKey;
    static constexpr qint64 storeId = CatalogFixture::storeId;

    // Both dates belong to the range, so this covers three days: 5, 6 and 7 March 2024. The sale
    // helpers below place their sales on, after or between these days.
    ReportScreenParams params(const QString &reportId) const {
        return {reportId, key, storeId, QDate(2024, 3, 5), QDate(2024, 3, 7)};
    }
    // Gives a reference into the running fake's state, so a change made through it counts for the
    // next request. It is looked up on each call because demoData replaces the fixture halfway.
    FakeReportData &reports() { return f->fake.state().feature<FakeReportData>(); }
    FakeReportSale sale(const QString &id, int day, int hour, const QString &product, double quantity, double amount,
                        int paymentType = 1, double tax = 8) {
        FakeReportSale s;
        s.invoiceId = id;
        // Sales fall at a quarter past the hour, so hour 0 on day 8 is 00:15, just after the range
        // has closed at 23:59:59 on day 7.
        s.at = QDateTime(QDate(2024, 3, day), QTime(hour, 15));
        s.locationId = int(storeId);
        s.productName = product;
        s.quantity = quantity;
        s.amount = amount;
        s.paymentType = paymentType;
        s.taxPercent = tax;
        s.staffName = QStringLiteral("Thu Hà");
        return s;
    }
    // Three of these five sales count: 58000 + 35000 + 29000 = 122000. They cover two products,
    // two payment types, two tax rates, three days and three different hours, and later
    // expectations rest on those numbers. Changing a sale here means working out the fallback and
    // reply-shape tests again.
    void addSales() {
        reports().add(int(CatalogFixture::accountId), sale("1", 5, 9, "Bạc xỉu", 2, 58000, 1, 8));
        reports().add(int(CatalogFixture::accountId), sale("2", 6, 14, "Trà đào", 1, 35000, 2, 10));
        reports().add(int(CatalogFixture::accountId), sale("3", 7, 20, "Bạc xỉu", 1, 29000, 2, 8));
        // Outside the range, and another store.
        reports().add(int(CatalogFixture::accountId), sale("4", 8, 0, "Bạc xỉu", 5, 1000));
        // Day and hour lie inside the range, so the store is the only thing that can keep this
        // sale out. Its quantity of 5 would visibly change the totals if it were counted.
        FakeReportSale other = sale("5", 6, 10, "Bạc xỉu", 5, 1000);
        other.locationId = 999;
        reports().add(int(CatalogFixture::accountId), other);
    }
    // Serves `path` with a fixed JSON reply.
    void serve(const QString &path, const QByteArray &body, int status = 200) {
        // The handler runs later, when the request arrives, so it captures copies of the body and
        // status instead of references to the caller's arguments.
        f->fake.route("POST", path,
                      [body, status](const FakeRequest &) { return FakeReply::raw(status, body, "application/json"); });
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. The fixture
    // must come first, since the other two steps use it.
    void init() {
        f = std::make_unique<CatalogFixture>();
        // A new fixture already holds demo report sales, which demoData relies on. They are
        // cleared here so that the other tests can count exact rows and sums. Only the report
        // sales are emptied, not the fake's invoices.
        reports() = FakeReportData{};
        source = std::make_unique<ReportRemoteDataSource>(f->registry);
    }
    // The source goes before the fixture whose registry it was built on.
    void cleanup() {
        source.reset();
        f.reset();
    }

    // Only a 404 moves on to the next path; the last 404 surfaces; any other failure ends the
    // load where it happened. The fake's switch makes the first products path answer 404.
    void productPathFallback_data() {
        QTest::addColumn<QString>("first");  // "404" (the fake's switch), "200" (served), "500", "drop"
        QTest::addColumn<QString>("second"); // "200", "404"
        QTest::addColumn<QString>("expected");
        // Counting requests to the second path separates a load that stopped at the first failure
        // from one that tried the second path and still reported the first error.
        QTest::addColumn<int>("secondRequests");
        // Two rows come back because the three counted sales name two products, one of them sold
        // twice.
        QTest::newRow("404 then answer") << "404"
                                         << "200"
                                         << "ok 2" << 1;
        QTest::newRow("404 twice: the second's surfaces") << "404"
                                                          << "404" << QString("status 404 " + kSecondProductPath) << 1;
        QTest::newRow("500 ends the load") << "500"
                                           << "200" << QString("status 500 " + kFirstProductPath) << 0;
        QTest::newRow("no reply ends the load") << "drop"
                                                << "200" << QString("no reply " + kFirstProductPath) << 0;
        QTest::newRow("first answers") << "200"
                                       << "200"
                                       << "ok 2" << 0;
    }
    void productPathFallback() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        addSales();
        reports().firstProductPathMissing = first == "404";
        // One queued fault is enough here: a 500 is an answer, so the request is not sent again
        // and the load ends with it.
        if (first == "500") f->fake.failNext("POST", kFirstProductPath, FakeFault::status(500, R"({"message":"x"})"));
        // Qt sends a request again once when its connection closes unanswered.
        if (first == "drop") f->fake.failAlways("POST", kFirstProductPath, FakeFault::drop());
        // A "200" in the second column needs no setup, because the fake answers that path by
        // itself.
        if (second == "404") f->fake.failNext("POST", kSecondProductPath, FakeFault::status(404));
        QTEST(outcome<ReportApiResult>(source->loadReport(params("products")), rowsOf), "expected");
        // The exact number is left open on purpose: in the "drop" row Qt may repeat the request,
        // so the first path can be seen more than once.
        QVERIFY(!f->fake.requestsTo("POST", kFirstProductPath).isEmpty());
        QTEST(int(f->fake.requestsTo("POST", kSecondProductPath).size()), "secondRequests");
    }

    // Ids without an endpoint fail before any request.
    void refusalsBeforeRequests_data() {
        // Selects loadLookup or loadReport for the row. The two refuse with different messages, so
        // the same id can appear once for each.
        QTest::addColumn<bool>("lookup");
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QString>("expected");
        // This id gets a message that names the provider to use instead, and the error carries
        // neither argument name nor value.
        QTest::newRow("unpaid orders") << false << "unpaid-orders"
                                       << "argument =: unpaid-orders uses unpaidOrdersReportProvider, not "
                                          "reportInvoicesProvider";
        QTest::newRow("invoices") << false << "invoices"
                                  << "argument reportId=invoices: Unsupported report id";
        QTest::newRow("letter case counts") << false << "Products"
                                            << "argument reportId=Products: Unsupported report id";
        QTest::newRow("empty") << false << ""
                               << "argument reportId=: Unsupported report id";
        // The id "topping" is valid for a report but has no lookup, so only the lookup call
        // refuses it.
        QTest::newRow("topping lookup") << true << "topping"
                                        << "argument reportId=topping: Unsupported lookup report id";
        QTest::newRow("unpaid orders lookup") << true << "unpaid-orders"
                                              << "argument reportId=unpaid-orders: Unsupported lookup report id";
    }
    void refusalsBeforeRequests() {
        QFETCH(bool, lookup);
        QFETCH(QString, reportId);
        const QString got = lookup
                                ? outcome<ReportLookupResult>(source->loadLookup({params(reportId), {}}), lookupRowsOf)
                                : outcome<ReportApiResult>(source->loadReport(params(reportId)), rowsOf);
        QTEST(got, "expected");
        // The refusal has to come before anything is sent, so the fake must have recorded no
        // request at all.
        QVERIFY(f->fake.requests().isEmpty());
    }

    // Every report and lookup id reaches its one path (products: its first, when that answers).
    void endpointTables() {
        // The two lists are read side by side by index, so an id and its path must keep the same
        // position. The names do not always match: "staff" goes to the employee path and
        // "payment-methods" to the payment one.
        const QStringList reportIds{"products", "topping", "staff", "customers", "tax", "payment-methods"};
        const QStringList reportPaths{"report2-product",  "report2-topping", "report2-employee",
                                      "report2-customer", "report2-tax",     "report2-payment"};
        for (qsizetype i = 0; i < reportIds.size(); ++i) {
            // Emptied on each turn so that the path read below can only belong to the load just
            // made.
            f->fake.clearRequests();
            runTask(source->loadReport(params(reportIds[i])));
            QCOMPARE(f->fake.lastRequest().path, QString("/api/report/revenue/" + reportPaths[i]));
        }
        // One entry shorter than the report list, because "topping" has no lookup.
        const QStringList lookupIds{"products", "staff", "customers", "tax", "payment-methods"};
        const QStringList lookupPaths{"report2-product-lookup", "report2-employee-lookup", "report2-customer-lookup",
                                      "report2-tax-lookup", "report2-payment-lookup"};
        for (qsizetype i = 0; i < lookupIds.size(); ++i) {
            f->fake.clearRequests();
            runTask(source->loadLookup({params(lookupIds[i]), {}}));
            // Also proves that a products lookup sends a single request and does not try a second
            // path.
            QCOMPARE(f->fake.requests().size(), 1);
            QCOMPARE(f->fake.lastRequest().path, QString("/api/report/revenue/" + lookupPaths[i]));
        }
    }

    // The body key for key: the account key as "accountId" in and beside "params", the store as
    // a number, whole days from 00:00:00 to 23:59:59, no paging or sort; a lookup's extra entries
    // join the filter after the range, and an extra "invoice_date" replaces it.
    void requestBodies() {
        runTask(source->loadReport(params("tax")));
        const QJsonObject reportBody = f->fake.lastRequest().jsonObject();
        QCOMPARE(reportBody, compactObject("{'params': {'accountId': 'owner', 'locationId': 101, 'filter': "
                                           "{'invoice_date': {'greaterEqual': '2024-03-05 00:00:00', "
                                           "'lessEqual': '2024-03-07 23:59:59'}}}, "
                                           "'accountId': 'owner', 'locationId': 101}"));
        // The parsed value becomes a LongLong only when the JSON holds an integer. A store sent as
        // the text "101" would come back as a QString and fail here.
        QVERIFY(reportBody.value("locationId").toVariant().typeId() == QMetaType::LongLong);

        runTask(source->loadLookup({params("payment-methods"), {{"payment_type", "2"}}}));
        const FakeRequest lookup = f->fake.lastRequest();
        QCOMPARE(lookup.jsonObject().value("params").toObject().value("filter").toObject(),
                 compactObject("{'invoice_date': {'greaterEqual': '2024-03-05 00:00:00', "
                               "'lessEqual': '2024-03-07 23:59:59'}, 'payment_type': '2'}"));
        // Parsed objects compare equal whatever the key order, so the order is checked in the raw
        // body. A missing date would give position -1 and pass, but the comparison above has
        // already shown that both keys are there.
        QVERIFY(lookup.body.indexOf("\"invoice_date\"") < lookup.body.indexOf("\"payment_type\""));

        // The extra date is plain text and takes the place of the whole range object, so no
        // greaterEqual or lessEqual remains from the screen's own dates.
        runTask(source->loadLookup({params("tax"), {{"invoice_date", "2024-03-06"}, {"tax_percent", "10"}}}));
        QCOMPARE(f->fake.lastRequest().jsonObject().value("params").toObject().value("filter").toObject(),
                 compactObject("{'invoice_date': '2024-03-06', 'tax_percent': '10'}"));

        // Years before 1000 are written as they are, months and days on two digits.
        ReportScreenParams early = params("tax");
        // Only the start is moved; the end stays at 7 March 2024. Qt's "yyyy" date format would
        // pad this year to "0987", while the body is expected to carry "987".
        early.from = QDate(987, 1, 2);
        runTask(source->loadReport(early));
        QCOMPARE(f->fake.lastRequest()
                     .jsonObject()
                     .value("params")
                     .toObject()
                     .value("filter")
                     .toObject()
                     .value("invoice_date")
                     .toObject()
                     .value("greaterEqual"),
                 QJsonValue("987-01-02 00:00:00"));
    }

    // Reply shapes of a report, read into rows, totals and charts.
    void reportReplies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("rows");
        // Held as JSON text and parsed before the comparison, so spacing and key order in a row do
        // not matter.
        QTest::addColumn<QByteArray>("subTotals");
        QTest::addColumn<int>("dayPoints");
        QTest::addColumn<int>("hourPoints");
        // The count sits beside the inner rows, not at the top, and still reaches the totals: 12
        // joins the amount as invoice_count and stays a number.
        QTest::newRow("rows under data.data, count adds invoice_count")
            << QByteArray(R"({"data": {"data": [{"a": 1}, {"a": 2}], "count": 12, "subTotals": {"amount": 5}}})") << 2
            << QByteArray(R"({"amount": 5, "invoice_count": 12})") << 0 << 0;
        QTest::newRow("invoice_count already there is kept")
            << QByteArray(R"({"data": [], "count": 12, "subTotals": {"invoice_count": "9"}})") << 0
            << QByteArray(R"({"invoice_count": "9"})") << 0 << 0;
        QTest::newRow("count as text stays text") << QByteArray(R"({"data": [{"a": 1}], "count": "7"})") << 1
                                                  << QByteArray(R"({"invoice_count": "7"})") << 0 << 0;
        // When both levels carry totals, the top ones are taken whole and not merged: "inner" is
        // absent from the result.
        QTest::newRow("top sub_totals over inner subTotals")
            << QByteArray(R"({"sub_totals": {"top": 1}, "data": {"data": [], "subTotals": {"inner": 1}}})") << 0
            << QByteArray(R"({"top": 1})") << 0 << 0;
        // A null at the top counts as absent, so the search goes on to the inner object and to its
        // other spelling.
        QTest::newRow("null totals fall through")
            << QByteArray(R"({"subTotals": null, "data": {"data": [], "sub_totals": {"inner": 2}}})") << 0
            << QByteArray(R"({"inner": 2})") << 0 << 0;
        // Six entries come in and two survive; the number, the text, the null and the nested list
        // are skipped without failing the load. With neither totals nor a count in the reply, the
        // totals are an empty object.
        QTest::newRow("only maps are rows")
            << QByteArray(R"({"data": [1, {"a": 1}, "x", null, {"a": 2}, [3]]})") << 2 << QByteArray("{}") << 0 << 0;
        // An empty list at the top does not end the search, so the inner chartByDay is used. Its
        // entry 5 is no object and is dropped, which leaves two day points; the hour chart is
        // found under its snake-case name.
        QTest::newRow("charts: empty snake, nested camel")
            << QByteArray(R"({"chart_by_day": [], "data": {"data": [], "chartByDay": [{"d": 1}, 5, {"d": 2}],)"
                          R"( "chart_by_hour": [{"h": 1}]}})")
            << 0 << QByteArray("{}") << 2 << 1;
    }
    void reportReplies() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, subTotals);
        // The fixed reply replaces the fake's own answer on the path that the "staff" report uses.
        serve("/api/report/revenue/report2-employee", body);
        const ReportApiResult result = runTask(source->loadReport(params("staff")));
        QTEST(int(result.rows.size()), "rows");
        QCOMPARE(result.subTotals, QJsonDocument::fromJson(subTotals).object());
        QTEST(int(result.chartByDay.size()), "dayPoints");
        QTEST(int(result.chartByHour.size()), "hourPoints");
    }

    // A 2xx reply that is no JSON object, or whose "data" holds no row list, is no report of
    // zeros but a failure, on a report and a lookup alike.
    void notAReportIsAFailure_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("expected");
        // The "-" at the end is the helper's mark for a missing code: these failures carry a
        // message only.
        const QString notAnObject = QStringLiteral("refused Report reply (not a JSON object) -");
        const QString noRows = QStringLiteral("refused Report reply (data is not rows) -");
        QTest::newRow("a list") << QByteArray(R"([{"a": 1}])") << QByteArray("application/json") << notAnObject;
        QTest::newRow("JSON text") << QByteArray(R"("ok")") << QByteArray("application/json") << notAnObject;
        QTest::newRow("empty body") << QByteArray() << QByteArray("application/json") << notAnObject;
        QTest::newRow("a captive portal's page")
            << QByteArray("<html><body><form action=\"/login\"></form></body></html>") << QByteArray("text/html")
            << notAnObject;
        // The key "data" is present inside but null. A count of 3 beside it does not turn the
        // reply into an empty report.
        QTest::newRow("inner data null") << QByteArray(R"({"data": {"data": null, "count": 3}})")
                                         << QByteArray("application/json") << noRows;
        // Neither "success": true nor readable totals make up for missing rows.
        QTest::newRow("totals without rows") << QByteArray(R"({"success": true, "sub_totals": {"amount": 5}})")
                                             << QByteArray("application/json") << noRows;
    }
    void notAReportIsAFailure() {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, type);
        QFETCH(QString, expected);
        // Both paths give the same reply, so one data row checks the report and the lookup
        // together. The route is set directly because the serve helper fixes the content type to
        // JSON, while one row needs text/html.
        for (const QString &path : {QStringLiteral("/api/report/revenue/report2-employee"), kPaymentLookupPath})
            f->fake.route("POST", path, [body, type](const FakeRequest &) { return FakeReply::raw(200, body, type); });
        QCOMPARE(outcome<ReportApiResult>(source->loadReport(params("staff")), rowsOf), expected);
        QCOMPARE(outcome<ReportLookupResult>(source->loadLookup({params("payment-methods"), {}}), lookupRowsOf),
                 expected);
    }

    // "success": false is a refusal, whatever the status, on a report (no fallback) and a lookup.
    void refusedReplies() {
        reports().refusal = QStringLiteral("Không có quyền xem báo cáo");
        QCOMPARE(outcome<ReportApiResult>(source->loadReport(params("products")), rowsOf),
                 QStringLiteral("refused Không có quyền xem báo cáo -"));
        QCOMPARE(f->fake.requests().size(), 1); // a refusal is an answer: no fallback
        QCOMPARE(outcome<ReportLookupResult>(source->loadLookup({params("tax"), {}}), lookupRowsOf),
                 QStringLiteral("refused Không có quyền xem báo cáo -"));
        // This refusal brings no message, so the general "Report reply" is used. The row in its
        // "data" is ignored, because the refusal decides before rows matter.
        serve("/api/report/revenue/report2-tax", R"({"success": false, "data": [{"a": 1}]})");
        QCOMPARE(outcome<ReportApiResult>(source->loadReport(params("tax")), rowsOf),
                 QStringLiteral("refused Report reply -"));
        // Only the boolean false refuses.
        serve("/api/report/revenue/report2-tax", R"({"success": "false", "data": [{"a": 1}]})");
        QCOMPARE(outcome<ReportApiResult>(source->loadReport(params("tax")), rowsOf), QStringLiteral("ok 1"));
    }

    // A lookup has no fallback: its failure surfaces as it came.
    void lookupFailures() {
        // Each queued fault answers one request, so the two loads below get one failure each: a
        // 404, which would move a products report on to its next path, and a 502 with an HTML
        // body.
        f->fake.failNext("POST", kPaymentLookupPath, FakeFault::status(404));
        QCOMPARE(outcome<ReportLookupResult>(source->loadLookup({params("payment-methods"), {}}), lookupRowsOf),
                 QString("status 404 " + kPaymentLookupPath));
        f->fake.failNext("POST", kPaymentLookupPath, FakeFault::status(502, "<html>"));
        QCOMPARE(outcome<ReportLookupResult>(source->loadLookup({params("payment-methods"), {}}), lookupRowsOf),
                 QString("status 502 " + kPaymentLookupPath));
        // Two loads, two requests: neither failure led to a repeat or to another path.
        QCOMPARE(f->fake.requests().size(), 2);
    }

    // The count of a customers or staff lookup, from the first present of its keys.
    void lookupCounts_data() {
        QTest::addColumn<QString>("reportId");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("count"); // "none" for none
        QTest::newRow("customers, text") << "customers" << QByteArray(R"({"data": [], "customer_count": "8"})") << "8";
        // Blanks around the number are ignored and the fraction is kept, so " 8.5 " reads as 8.5.
        QTest::newRow("customers, text with blanks")
            << "customers" << QByteArray(R"({"data": [], "customerCount": " 8.5 "})") << "8.5";
        QTest::newRow("customers, inside data")
            << "customers" << QByteArray(R"({"data": {"data": [], "customer_count": 4}})") << "4";
        QTest::newRow("customers, top null falls through")
            << "customers" << QByteArray(R"({"customer_count": null, "data": {"data": [], "customerCount": 6}})")
            << "6";
        // Text that is no number leaves the count empty instead of giving 0 or failing the lookup.
        QTest::newRow("customers, unreadable")
            << "customers" << QByteArray(R"({"data": [], "customer_count": "nhiều"})") << "none";
        // The staff lookup reads its own key inside "data" and gives 3; the customer_count of 9 at
        // the top is not taken for it.
        QTest::newRow("staff") << "staff"
                               << QByteArray(R"({"data": {"data": [], "employeeCount": 3}, "customer_count": 9})")
                               << "3";
        QTest::newRow("products has none")
            << "products" << QByteArray(R"({"data": [], "customer_count": 9, "count": 9})") << "none";
    }
    void lookupCounts() {
        QFETCH(QString, reportId);
        QFETCH(QByteArray, body);
        // The path is asked from the source by id, so one test body serves the customers, staff
        // and products rows.
        serve(ReportRemoteDataSource::lookupPath(reportId), body);
        const ReportLookupResult result = runTask(source->loadLookup({params(reportId), {}}));
        QTEST(result.count ? QString::number(*result.count) : QStringLiteral("none"), "count");
        // A report copies "count" into its totals as invoice_count, but a lookup must not. The
        // products row, which has a "count" of 9, is the one that puts this to the test.
        QVERIFY(!result.subTotals.contains("invoice_count"));
    }

    // The fake's reports over its sales: the range and the store count, in every reply shape.
    void fakeReportsInEveryShape_data() {
        QTest::addColumn<bool>("asText");
        QTest::addColumn<bool>("nested");
        QTest::newRow("plain") << false << false;
        QTest::newRow("numbers as text") << true << false;
        QTest::newRow("nested data") << false << true;
        QTest::newRow("both") << true << true;
    }
    void fakeReportsInEveryShape() {
        QFETCH(bool, asText);
        QFETCH(bool, nested);
        addSales();
        reports().numbersAsText = asText;
        reports().nestedData = nested;
        // Reads numbers and numeric text alike, so the same expectations hold for all four reply
        // shapes.
        const auto num = [](const QJsonValue &v) { return json::lenientNumber(v); };

        const ReportApiResult products = runTask(source->loadReport(params("products")));
        QCOMPARE(products.rows.size(), 2);
        QCOMPARE(products.rows[0].value("product_name").toString(), QString("Bạc xỉu"));
        // Two plus one from the first and third sales; the 5 sold outside the range or in the
        // other store would show up here.
        QCOMPARE(num(products.rows[0].value("quantity")), 3.0);
        // 58000 + 35000 + 29000, the three sales in the range.
        QCOMPARE(num(products.subTotals.value("amount")), 122000.0);
        QCOMPARE(num(products.subTotals.value("invoice_count")), 3.0);
        // One point for each of the days 5, 6 and 7, and below one for each of the hours 9, 14 and
        // 20.
        QCOMPARE(products.chartByDay.size(), 3);
        QCOMPARE(products.chartByHour.size(), 3);

        const ReportApiResult payments = runTask(source->loadReport(params("payment-methods")));
        QCOMPARE(payments.rows.size(), 2);
        // The second row is payment type 2, with the second and third sales: 35000 + 29000 =
        // 64000.
        QCOMPARE(num(payments.rows[1].value("invoice_count")), 2.0);
        QCOMPARE(num(payments.rows[1].value("amount")), 64000.0);

        const ReportApiResult tax = runTask(source->loadReport(params("tax")));
        // One row for 8 % and one for 10 %. Together they give the same 122000 as the products
        // report.
        QCOMPARE(tax.rows.size(), 2);
        QCOMPARE(num(tax.subTotals.value("total_amount")), 122000.0);

        // The card invoices of the range, by the payment filter.
        const ReportLookupResult card = runTask(
            source->loadLookup({params("payment-methods"), {{"payment_type", "2"}}}));
        QStringList codes;
        for (const QJsonObject &row : card.rows) codes << row.value("invoice_code").toString();
        // The fake forms a report sale's code from "HD" and its id, so these are the second and
        // third sales, both of payment type 2.
        QCOMPARE(codes, QStringList({"HD2", "HD3"}));
        const ReportLookupResult eight = runTask(source->loadLookup({params("tax"), {{"tax_percent", "8"}}}));
        QCOMPARE(eight.rows.size(), 2);
        const ReportLookupResult staff = runTask(source->loadLookup({params("staff"), {}}));
        // All of these sales carry the same staff name, so the lookup counts one person.
        QCOMPARE(staff.count, std::optional<double>(1));
    }

    // The paid invoices the fake holds count in the reports of their day beside its report
    // sales: one the sale posted through POST /api/invoice (two lines, one with two toppings, 8 %
    // tax, by card, a regular's), and a listed one; a cancelled one and one of another day do not.
    void invoicesCountInTheirDay() {
        // Posts through the same registry and account key as the reports, so the invoice reaches
        // the same fake. The amounts agree with the lines passed in: 60000 + 40000 = 100000, plus
        // 8 % tax of 8000, makes 108000.
        const auto post = [&](const QString &ref, const QString &at, const QJsonArray &details) {
            const QJsonObject payload{{"locationId", storeId}, {"refTransactionCode", ref}, {"invoiceDate", at},
                                      {"amount", 108000},      {"taxAmount", 8000},         {"paymentType", 2},
                                      {"customerId", "C9"},    {"customerName", "Lê Hoa"},  {"details", details}};
            runTask(f->registry->clientFor(key)->post("/api/invoice", payload, {{"locationId", storeId}}));
        };
        // One portion for each drink. The line it belongs to has a quantity of 2, so the topping
        // report is expected to show 2 portions and 2 x 5000 = 10000.
        const QJsonObject pearls{{"topping_id", "TP1"},
                                 {"topping_option_id", "TP1"},
                                 {"topping_name", "Trân châu"},
                                 {"topping_amount", 5000},
                                 {"quantity", 1}};
        const QJsonObject jelly{{"topping_id", "TP2"},
                                {"topping_option_id", "TP2"},
                                {"topping_name", "Thạch"},
                                {"topping_amount", 3000},
                                {"quantity", 1}};
        const QJsonArray lines{
            QJsonObject{{"productName", "Bạc xỉu"},
                        {"quantity", 2},
                        {"amount", 60000},
                        {"toppings", QJsonArray{pearls, jelly}}},
            QJsonObject{{"productName", "Trà đào"}, {"quantity", 1}, {"amount", 40000}, {"toppings", QJsonArray()}}};
        post("DH.1", "2024-03-06 14:20:00", lines);
        // The same content on 9 March, after the range. If it counted, the sums and counts for
        // card, toppings and customer C9 would double.
        post("DH.2", "2024-03-09 08:00:00", lines);
        FakeInvoiceData &invoices = f->fake.state().feature<FakeInvoiceData>();
        const int account = int(CatalogFixture::accountId);
        invoices.add(account, invoicefake::paidRow(int(storeId), "800", QDateTime(QDate(2024, 3, 7), QTime(9, 0)),
                                                   "Cà phê muối", 1, 32000));
        QJsonObject cancelled = invoicefake::paidRow(int(storeId), "801", QDateTime(QDate(2024, 3, 6), QTime(9, 0)),
                                                     "Cà phê muối", 5, 32000);
        // The row is built as a paid one inside the range, so this status is all that keeps it out
        // of the reports.
        cancelled.insert("disp_status", "3");
        invoices.add(account, cancelled);
        reports().add(account, sale("501", 5, 9, "Bạc xỉu", 1, 29000, 1, 8));
        const auto num = [](const QJsonValue &v) { return json::lenientNumber(v); };
        // Indexes rows by one field, so the checks do not depend on the order of the reply. The
        // map sorts its keys, hence the sorted lists expected below; a second row with the same
        // key would replace the first.
        const auto byKey = [&](const QList<QJsonObject> &rows, const char *key) {
            QMap<QString, QJsonObject> out;
            for (const QJsonObject &row : rows) out.insert(row.value(QLatin1String(key)).toString(), row);
            return out;
        };

        const ReportApiResult products = runTask(source->loadReport(params("products")));
        const auto product = byKey(products.rows, "product_name");
        QCOMPARE(product.keys(), (QStringList{"Bạc xỉu", "Cà phê muối", "Trà đào"}));
        // Two from the posted invoice and one from report sale 501.
        QCOMPARE(num(product["Bạc xỉu"].value("quantity")), 3.0);
        // The line is 60000 of 100000 before tax, so it takes 60 % of 108000, which is 64800. With
        // the 29000 of sale 501 that makes 93800.
        QCOMPARE(num(product["Bạc xỉu"].value("amount")), 29000.0 + 64800); // its share of 108000
        // The other 40 % of 108000; the two shares add up to the full invoice.
        QCOMPARE(num(product["Trà đào"].value("amount")), 43200.0);
        // The posted invoice, the listed invoice 800 and report sale 501.
        QCOMPARE(num(products.subTotals.value("invoice_count")), 3.0);

        const auto payments = byKey(runTask(source->loadReport(params("payment-methods"))).rows, "payment_type_id");
        QCOMPARE(num(payments["2"].value("invoice_count")), 1.0); // two lines, one invoice
        QCOMPARE(num(payments["2"].value("amount")), 108000.0);
        // The listed invoice 800 and report sale 501 share this payment type.
        QCOMPARE(num(payments["1"].value("invoice_count")), 2.0);

        const auto toppings = byKey(runTask(source->loadReport(params("topping"))).rows, "topping_id");
        QCOMPARE(num(toppings["TP1"].value("quantity")), 2.0);
        QCOMPARE(num(toppings["TP1"].value("amount")), 10000.0);
        // Two drinks with one portion of 3000 each.
        QCOMPARE(num(toppings["TP2"].value("amount")), 6000.0);

        const ReportLookupResult eight = runTask(source->loadLookup({params("tax"), {{"tax_percent", "8"}}}));
        const auto taxed = byKey(eight.rows, "invoice_code");
        // The posted invoice appears under the code the fake gave it, not under its reference
        // "DH.1". The listed invoice 800 is not among the 8 % rows.
        QCOMPARE(taxed.keys(), (QStringList{"HD000001", "HD501"}));
        // The lookup shows the invoice's full amount with tax, where the products report splits it
        // over the lines.
        QCOMPARE(num(taxed["HD000001"].value("amount")), 108000.0);
        QCOMPARE(num(taxed["HD000001"].value("tax_amount")), 8000.0);

        const ReportApiResult customers = runTask(source->loadReport(params("customers")));
        // Both posted invoices name this customer, but only the one of 6 March lies in the range.
        QCOMPARE(num(byKey(customers.rows, "customer_code")["C9"].value("count")), 1.0);
    }

    // The demo's five days of report sales, and its invoices of the same days, fill every report
    // of the first store.
    void demoData() {
        // The set-up step has emptied the report sales, so a new fixture is made to get the demo
        // data back. The source must then be rebuilt, because the old one uses the former
        // fixture's registry.
        f = std::make_unique<CatalogFixture>();
        source = std::make_unique<ReportRemoteDataSource>(f->registry);
        // The demo data is dated back from the current day, so the range is too: four days ago up
        // to today makes five days.
        const QDate today = QDate::currentDate();
        const auto load = [&](const QString &id) {
            return runTask(source->loadReport({id, key, storeId, today.addDays(-4), today}));
        };
        QStringList products;
        for (const QJsonObject &row : load("products").rows) products << row.value("product_name").toString();
        QVERIFY(products.contains("Nước suối"));   // a report sale only
        QVERIFY(products.contains("Cà phê muối")); // an invoice only
        QCOMPARE(load("products").chartByDay.isEmpty(), false);
        QCOMPARE(load("staff").rows.size(), 4); // three, and the cashier of the invoices
        QVERIFY(load("customers").rows.size() > 4);
        QCOMPARE(load("payment-methods").rows.size(), 3);
        QCOMPARE(load("tax").rows.size(), 3);
        QCOMPARE(load("topping").rows.size(), 2);
        QVERIFY(load("topping").chartByHour.size() > 2);
        const ReportLookupResult staff = runTask(
            source->loadLookup({{"staff", key, storeId, today.addDays(-4), today}, {}}));
        // The lookup's count agrees with the four rows of the staff report above.
        QCOMPARE(staff.count, std::optional<double>(4));
    }

    // Equal keys share one load; invalidating a member loads it again; a lookup filter built in
    // another order is the same key.
    void providerEntries() {
        // With the registry replaced, loads started by the providers reach this fixture's fake, so
        // its request list can show which entries were shared.
        ProviderContainer container({apiClientRegistryProvider.overrideWithValue(f->registry)});
        // Watched, as a page watches it: an entry nothing watches goes away.
        const auto watching = container.listen(reportInvoicesProvider(params("tax")), [] {});
        const auto first = runTask(container.future(reportInvoicesProvider(params("tax"))));
        const auto again = runTask(container.future(reportInvoicesProvider(params("tax"))));
        QCOMPARE(first, again);
        // Two reads with separately built but equal parameters caused one request, so entries are
        // found by value.
        QCOMPARE(f->fake.requests().size(), 1);
        // Invalidating makes the next read load again, which brings the count to two.
        container.invalidate(reportInvoicesProvider(params("tax")));
        runTask(container.future(reportInvoicesProvider(params("tax"))));
        QCOMPARE(f->fake.requests().size(), 2);

        // QJsonObject keeps its keys sorted, so both objects are equal whichever key went in
        // first, and so are the two provider keys made from them.
        QJsonObject ab;
        ab.insert("payment_type", "1");
        ab.insert("tax_percent", "8");
        QJsonObject ba;
        ba.insert("tax_percent", "8");
        ba.insert("payment_type", "1");
        const auto sub = container.listen(reportLookupProvider({params("tax"), ab}), [] {});
        runTask(container.future(reportLookupProvider({params("tax"), ab})));
        runTask(container.future(reportLookupProvider({params("tax"), ba})));
        QCOMPARE(f->fake.requestsTo("POST", "/api/report/revenue/report2-tax-lookup").size(), 1);

        // A refused id fails the entry before any request.
        const QString failure = [&] {
            try {
                runTask(container.future(reportInvoicesProvider(params("unpaid-orders"))));
                return QStringLiteral("ok");
            } catch (const ReportArgumentError &e) {
                return e.message();
            }
        }();
        QCOMPARE(failure, QStringLiteral("unpaid-orders uses unpaidOrdersReportProvider, not reportInvoicesProvider"));
        // Two loads of the tax report and one lookup; the refused id has added nothing.
        QCOMPARE(f->fake.requests().size(), 3);
    }

    // The catalog from the sale module's areas and tables.
    void catalogEntry() {
        const QList<PosArea> areas{{"a1", "Tầng 1", 1}, {"a2", "Sân", 2}};
        // Two special cases are mixed in: the second table has an empty id, and the third belongs
        // to area "a3", which the area list above does not contain.
        const QList<PosTableWithArea> tables{{{"t1", "Bàn 1", 1}, "a1", "Tầng 1", 1, 1},
                                             {{"", "Bàn rỗng", 2}, "a2", "Sân", 2, 2},
                                             {{"t3", "Bàn 3", 3}, "a3", "Tầng 2", 3, 3}};
        // Areas and tables are given as ready values, so this test needs neither sales nor a route
        // on the fake.
        ProviderContainer container(
            {posAreasProvider.overrideWithValue(areas), posAllTablesFlatProvider.overrideWithValue(tables)});
        const UnpaidOrderCatalog catalog = runTask(container.future(unpaidOrderCatalogProvider));
        // Three tables go in and two names come out: the one with the empty id is left out.
        QCOMPARE(catalog.tableNames.size(), 2);
        // The area list has no "a3", so this name can only come from the table that carries it.
        QCOMPARE(catalog.areaNames.value("a3"), QString("Tầng 2"));
        QCOMPARE(catalog.tableAreaIds.value("t3"), QString("a3"));
    }
};

// The test class is declared in a .cpp file and uses Q_OBJECT, so the moc output has to be
// included here, after the class is complete.
QEV_TEST_CLASS(ReportDataSourceTest)
#include "test_report_data_sources.moc"
