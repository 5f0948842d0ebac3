/*
 * Checks the catalogue lookups for tax categories, product categories and units over HTTP: the
 * request sent, the rows read from a reply, and the exceptions raised. Every case has its own
 * signed-in fixture, and a fault must be queued on the fake before the lookup it is meant for.
 * Results are flattened to one string, so a data row can state its expected outcome as plain text.
 */
#include "backoffice/fake_reply.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "pos_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

namespace {
QString describe(const QList<CatalogPickerItem> &items) {
    QStringList out;
    for (const auto &i : items) out << i.id + ":" + i.name + ":" + i.isDefault.value_or("<none>");
    return out.join(';');
}
} // namespace

class CatalogLookupsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PosFixture> f;

    // A name other than tax or categories runs the unit search. The session key is a parameter so
    // that a case can use one that is not signed in.
    QCoro::Task<QList<CatalogPickerItem>> lookup(const QString &which, const QString &accountKey) {
        const auto source = f->container->read(productRemoteDataSourceProvider);
        const qint64 account = democafe::accountId;
        const qint64 store = democafe::firstStoreId;
        if (which == "tax") return source->searchCatalogTaxCategories(accountKey, account, store);
        if (which == "categories") return source->searchCatalogProductCategories(accountKey, account, store);
        return source->searchCatalogProductUnits(accountKey, account, store);
    }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so faults and recorded requests do not carry
    // over between rows.
    void init() {
        f = std::make_unique<PosFixture>();
        f->signIn();
    }
    void cleanup() { f.reset(); }

    void requests_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tax categories: 500 rows, no sort")
            << "tax"
            << "/api/tax-category/search"
            << obj("{'filter':{'disp_status':{'equal':'1'}},'paging':{'pageNumber':1,'pageSize':500}}")
            << "1:Không chịu thuế:0;2:VAT 8%:1;3:VAT 10%:0";
        // The expected rows are not in name order: the case shows that the sort is sent, not that
        // it is applied.
        QTest::newRow("product categories by name")
            << "categories"
            << "/api/catalog/product-category/search"
            << obj("{'filter':{'disp_status':{'equal':'1'}},'paging':{'pageNumber':1,'pageSize':1000},'sort':{'category_name':'asc'}}")
            << "1:Cà phê:1;2:Trà:<none>;3:Trà sữa:<none>;4:Sinh tố & Nước ép:<none>;5:Bánh ngọt:<none>";
        QTest::newRow("units of sale only")
            << "units"
            << "/api/catalog/product-unit/search"
            << obj("{'filter':{'disp_status':{'equal':'1'},'unit_type':{'equal':'1'}},'paging':{'pageNumber':1,'pageSize':1000},'sort':{'unit_name':'asc'}}")
            << "1:Ly:1;2:Chai:0;3:Cái:0;4:Phần:0;5:Hộp:0";
    }
    void requests() {
        QFETCH(QString, which);
        QFETCH(QString, path);
        QFETCH(QJsonObject, params);
        QFETCH(QString, expected);
        QCOMPARE(describe(runTask(lookup(which, f->accountKey))), expected);
        const FakeRequest r = f->fake.lastRequest();
        QCOMPARE(r.path, path);
        // The store id travels in the body and in the query.
        QCOMPARE(r.jsonObject(), QJsonObject({{"params", params}, {"accountId", 501}, {"locationId", 101}}));
        QCOMPARE(r.queryValue("locationId"), QStringLiteral("101"));
    }

    void replies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain list")
            << jsonBytes("{'success':true,'data':[{'product_unit_id':12,'unit_name':'Ly','is_default':1}]}")
            << "12:Ly:1";
        // The id arrives as text and still reads as 12, while a default of true stays the word
        // true and does not become 1.
        QTest::newRow("nested list, no success key")
            << jsonBytes("{'data':{'data':[{'product_unit_id':'12','unit_name':'Ly','is_default':true}],'count':1}}")
            << "12:Ly:true";
        // Of the four entries only the last has a usable id; the bare 7 is skipped without failing
        // the list. Success as the text 'false' is not taken as a refusal, unlike the boolean in
        // the next row.
        QTest::newRow("rows without id left out, missing name empty")
            << jsonBytes(
                   "{'success':'false','data':[{'unit_name':'x'},{'product_unit_id':null},7,{'product_unit_id':'9'}]}")
            << "9::<none>";
        // A refusal, a reply that is no object, or one without rows is no empty list: its rows are
        // never read.
        QTest::newRow("success false") << jsonBytes("{'success':false,'data':[{'product_unit_id':1}]}")
                                       << "fail:Máy chủ báo lỗi";
        // An object under data is accepted when it holds a list, as above; without one the lookup
        // fails.
        QTest::newRow("empty object under data")
            << jsonBytes("{'success':true,'data':{}}") << "fail:Máy chủ trả lời dữ liệu không đọc được";
        QTest::newRow("not an object") << jsonBytes("[{'product_unit_id':1}]")
                                       << "fail:Máy chủ trả lời dữ liệu không đọc được";
    }
    void replies() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        f->fake.failNext("POST", "/api/catalog/product-unit/search",
                         FakeFault::replyWith(FakeReply::raw(200, body, "application/json")));
        QString outcome;
        try {
            outcome = describe(runTask(lookup("units", f->accountKey)));
        } catch (...) {
            // Failures go into the same string under `fail:`, so one comparison covers both kinds
            // of row. current_exception must be called inside the handler, while the exception is
            // still being handled.
            outcome = QStringLiteral("fail:") + failureReason(std::current_exception());
        }
        QCOMPARE(outcome, expected);
    }

    void failures() {
        f->fake.failNext("POST", "/api/tax-category/search",
                         FakeFault::status(404, jsonBytes("{'message':'No route'}")));
        try {
            runTask(lookup("tax", f->accountKey));
            QFAIL("a 404 must fail");
        } catch (const NotFoundException &e) {
            // The message is not taken from the reply: its 'No route' does not appear here.
            QCOMPARE(e.message(), QStringLiteral("Product not found"));
            QCOMPARE(e.code().value_or(""), QStringLiteral("NOT_FOUND"));
        }
        f->fake.failNext("POST", "/api/tax-category/search",
                         FakeFault::status(500, jsonBytes("{'message':'Lỗi máy chủ'}")));
        QVERIFY_THROWS_EXCEPTION(ServerException, runTask(lookup("tax", f->accountKey)));
        try {
            // No fault is queued for this path; the missing session alone causes the failure,
            // which carries its reason in the text and has no code.
            runTask(lookup("categories", "nobody"));
            QFAIL("an account without a session must fail");
        } catch (const ServerException &e) {
            QCOMPARE(e.message(), QStringLiteral("Catalog search failed: No active session for account nobody"));
            QVERIFY(!e.code());
        }
    }
};

// Q_OBJECT is used in a source file, so the moc output has to be included below, or the class's
// meta-object code is missing at link time.
QEV_TEST_CLASS(CatalogLookupsTest)
#include "test_catalog_lookups.moc"
