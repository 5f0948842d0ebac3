#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/fake_fault.h"
#include "core/exceptions/failure_text.h"
#include "core/network/havero_api.h"
#include "features/authentication/data/datasources/auth_remote_data_source.h"
#include "features/customers/data/datasources/customer_category_remote_data_source.h"
#include "features/customers/data/datasources/customer_directory_remote_data_source.h"
#include "features/home/data/datasources/home_remote_data_source.h"
#include "features/home/data/datasources/revenue_report_remote_data_source.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/reports/data/datasources/report_remote_data_source.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"
#include "features/settings/data/datasources/staff_users_remote_data_source.h"
#include "features/settings/data/datasources/store_data_remote_data_source.h"
#include "run_task.h"
#include "test_registry.h"

#include <QRegularExpression>
#include <QTest>

using namespace qev;
using testsupport::CatalogFixture;
using testsupport::runTask;

namespace {

// One call of a data source the screens read through, and the route it asks.
struct SourceCall {
    const char *name;
    QByteArray method;
    QString path;
    std::function<void(CatalogFixture &)> call;
};

const QDateTime march5(QDate(2024, 3, 5), QTime(10, 0));

QList<SourceCall> sourceCalls() {
    const QString key = CatalogFixture::accountKey;
    const qint64 store = CatalogFixture::storeId;
    const qint64 account = CatalogFixture::accountId;
    return {
        {"invoices", "POST", "/api/invoice/search",
         [=](CatalogFixture &f) {
             runTask(InvoiceRemoteDataSource(f.registry).searchInvoiceRecords(key, store, march5, march5, {}));
         }},
        {"dashboard invoices", "POST", "/api/invoice/search",
         [=](CatalogFixture &f) {
             runTask(InvoiceRemoteDataSource(f.registry).searchInvoices(key, store, march5, march5, {}));
         }},
        {"dashboard best sellers", "POST", "/api/report/revenue/revenue-by-product-detail-data",
         [=](CatalogFixture &f) {
             runTask(
                 RevenueReportRemoteDataSource(f.registry).getRevenueByProductDetailData(key, store, march5, march5));
         }},
        {"dashboard layout", "GET", "/api/home-layout/by-domain",
         [=](CatalogFixture &f) { runTask(HomeRemoteDataSource(f.registry).getHomeConfig(key)); }},
        {"reports", "POST", "/api/report/revenue/report2-product",
         [=](CatalogFixture &f) {
             runTask(ReportRemoteDataSource(f.registry)
                         .loadReport(ReportScreenParams{"products", key, store, march5.date(), march5.date()}));
         }},
        {"customers", "POST", "/api/customer/search",
         [=](CatalogFixture &f) {
             runTask(CustomerDirectoryRemoteDataSource(f.registry).search(key, account, store, QString()));
         }},
        {"customer groups", "POST", "/api/customer-category/search",
         [=](CatalogFixture &f) {
             runTask(CustomerCategoryRemoteDataSource(f.registry).search(key, account, store, QString()));
         }},
        {"order count", "POST", "/api/customer/7/orders",
         [=](CatalogFixture &f) {
             runTask(CustomerDirectoryRemoteDataSource(f.registry).orderCount(key, account, "7", store));
         }},
        {"staff", "POST", "/api/user/search",
         [=](CatalogFixture &f) {
             runTask(StaffUsersRemoteDataSource(f.registry).searchUsers(key, account, store, QString()));
         }},
        {"store", "POST", "/api/product/search",
         [=](CatalogFixture &f) {
             runTask(StoreDataRemoteDataSource(f.registry).getProductCount(key, account, store));
         }},
        {"sign-in", "POST", "/api/auth/login",
         [=](CatalogFixture &f) {
             runTask(AuthRemoteDataSource(f.registry->clientFor(key))
                         .login(LoginRequestDto{"owner", "owner-pw", QStringLiteral("app")}));
         }},
        {"products", "GET", "/api/product/9",
         [=](CatalogFixture &f) { runTask(ProductRemoteDataSource(f.registry).getProductById(key, store, "9")); }},
    };
}

QString kindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::refused: return QStringLiteral("refused");
    case FailureKind::unreadableReply: return QStringLiteral("unreadableReply");
    case FailureKind::unreadableInvoice: return QStringLiteral("unreadableInvoice");
    case FailureKind::unreadableRecord: return QStringLiteral("unreadableRecord");
    case FailureKind::serverError: return QStringLiteral("serverError");
    case FailureKind::productCodeTaken: return QStringLiteral("productCodeTaken");
    default: return QStringLiteral("other (%1)").arg(int(kind));
    }
}

FakeFault json(const char *body, int status = 200) { return FakeFault::replyWith(testsupport::reply(body, status)); }

} // namespace

// Every data source the screens read through, against every way a reply can fail: what happened
// (the kind) and the sentence the shop reads, in both languages, made from the kind and the back
// office's words alone.
class DataSourceFailuresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failuresReachTheShopInItsWords_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("vietnamese");
        QTest::addColumn<QString>("english");
        struct Case {
            const char *name;
            FakeFault fault;
            const char *kind;
            const char *vi;
            const char *en;
        };
        const char *row = "{'invoice_code':'HD1','invoice_id':'1','user_full_name':'A','customer_full_name':'B',"
                          "'category_name':'C','product_id':'9','product_name':'D'}";
        const QByteArray withRows = QByteArray("{'success':false,'message':'Hệ thống đang bảo trì','data':[") + row +
                                    "],'count':1}";
        const QList<Case> cases{
            {"refused with words", json("{'success':false,'message':'Hệ thống đang bảo trì'}"), "refused",
             "Hệ thống đang bảo trì", "Hệ thống đang bảo trì"},
            {"refused without words", json("{'success':false}"), "refused", "Máy chủ báo lỗi",
             "The server reported an error"},
            {"refused with rows", json(withRows.constData()), "refused", "Hệ thống đang bảo trì",
             "Hệ thống đang bảo trì"},
            {"web page with 200", FakeFault::htmlPage(), "unreadableReply", "Máy chủ trả lời dữ liệu không đọc được",
             "The server's reply could not be read"},
            {"broken JSON with 200", FakeFault::invalidJson(), "unreadableReply",
             "Máy chủ trả lời dữ liệu không đọc được", "The server's reply could not be read"},
            {"500 with a message", json("{'message':'Internal Server Error'}", 500), "serverError",
             "Internal Server Error", "Internal Server Error"},
            {"503 without JSON", FakeFault::plainText(503, "Service Unavailable"), "serverError",
             "Máy chủ báo lỗi (mã 503)", "The server reported an error (status 503)"},
            {"refused with a code of ours", json("{'success':false,'message':'search_failed'}"), "refused",
             "Máy chủ báo lỗi", "The server reported an error"},
            {"refused with a code the app knows", json("{'success':false,'message':'error_product_code_exists'}"),
             "productCodeTaken", "Mã sản phẩm đã tồn tại", "Product code already exists"},
        };
        const QList<SourceCall> sources = sourceCalls();
        for (int s = 0; s < sources.size(); ++s) {
            for (const Case &c : cases) {
                QTest::addRow("%s: %s", sources[s].name, c.name)
                    << s << c.fault << QString(c.kind) << QString::fromUtf8(c.vi) << QString::fromUtf8(c.en);
            }
        }
        // A record the readers refuse fails the load with a sentence of its own: an invoice's the
        // same on the history and the dashboard. The other lists read their rows leniently (a row
        // of another shape is left out), so only the strict readers have a row here.
        const char *invoice = "Máy chủ gửi một hóa đơn không đọc được";
        const char *record = "Máy chủ gửi một dòng dữ liệu không đọc được";
        const char *reply = "Máy chủ trả lời dữ liệu không đọc được";
        const struct {
            const char *source;
            const char *body;
            const char *kind;
            const char *vi;
            const char *en;
        } badRows[]{
            {"invoices", "{'success':true,'data':[{'invoice_code':5}]}", "unreadableInvoice", invoice,
             "The server sent an invoice that could not be read"},
            {"dashboard invoices", "{'success':true,'data':{'data':[{'invoice_code':'A'},{'invoice_code':5}]}}",
             "unreadableInvoice", invoice, "The server sent an invoice that could not be read"},
            {"dashboard layout", "{'success':true,'data':{'layout':[{'id':5,'x':0,'y':0,'w':1,'h':1}]}}",
             "unreadableRecord", record, "The server sent a record that could not be read"},
            {"products", "{'success':true,'data':{'product_id':9,'product_name':'Trà đào'}}", "unreadableRecord",
             record, "The server sent a record that could not be read"},
            {"sign-in", "{'success':true,'data':{'token':{'x':1},'token_type':'Bearer','expires_in':3600}}",
             "unreadableReply", reply, "The server's reply could not be read"},
        };
        for (const auto &bad : badRows) {
            int s = 0;
            while (QLatin1String(sources[s].name) != QLatin1String(bad.source)) ++s;
            QTest::addRow("%s: a record that does not read", bad.source)
                << s << json(bad.body) << QString(bad.kind) << QString::fromUtf8(bad.vi) << QString(bad.en);
        }
    }
    void failuresReachTheShopInItsWords() {
        QFETCH(int, source);
        QFETCH(FakeFault, fault);
        QFETCH(QString, kind);
        QFETCH(QString, vietnamese);
        QFETCH(QString, english);
        CatalogFixture f;
        const SourceCall call = sourceCalls().at(source);
        f.fake.failAlways(call.method, call.path, fault);
        std::exception_ptr failure;
        try {
            call.call(f);
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY2(failure, "a failed reply was taken for data");
        QCOMPARE(kindName(failureKind(failure)), kind);
        QCOMPARE(failureReason(failure, true), vietnamese);
        QCOMPARE(failureReason(failure, false), english);
        // The sentence a screen shows: what failed, then why.
        QCOMPARE(failureSentence(QStringLiteral("Không tải được"), failure, true),
                 QStringLiteral("Không tải được: ") + vietnamese);
        static const QRegularExpression developerText(
            QStringLiteral("Failed to|Invalid|expected|Exception|\\b[a-z0-9]+(_[a-z0-9]+)+\\b|^\\s*\\d+\\s*$"));
        for (const QString &text : {failureReason(failure, true), failureReason(failure, false)})
            QVERIFY2(!developerText.match(text).hasMatch(), qPrintable(text));
    }
};

QEV_TEST_CLASS(DataSourceFailuresTest)
#include "test_data_source_failures.moc"
