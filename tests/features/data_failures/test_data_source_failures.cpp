#include "source_calls.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_request.h"
#include "core/exceptions/failure_text.h"
#include "core/network/havero_api.h"
#include "run_task.h"
#include "test_registry.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace qev;
using testsupport::CatalogFixture;
using testsupport::runTask;

namespace {

using testsupport::SourceCall;

// Every read of every remote data source.
QList<SourceCall> sourceCalls() {
    return testsupport::salesAndReportReads() + testsupport::orderReads() + testsupport::catalogReads() +
           testsupport::storeAndAccountReads();
}

// Every write of every remote data source.
QList<SourceCall> writeCalls() {
    return testsupport::salesAndReportWrites() + testsupport::orderWrites() + testsupport::catalogWrites() +
           testsupport::storeAndAccountWrites();
}

QString kindName(FailureKind kind) {
    switch (kind) {
    case FailureKind::refused: return QStringLiteral("refused");
    case FailureKind::unreadableReply: return QStringLiteral("unreadableReply");
    case FailureKind::unreadableInvoice: return QStringLiteral("unreadableInvoice");
    case FailureKind::unreadableRecord: return QStringLiteral("unreadableRecord");
    case FailureKind::serverError: return QStringLiteral("serverError");
    case FailureKind::productCodeTaken: return QStringLiteral("productCodeTaken");
    case FailureKind::connectionLost: return QStringLiteral("connectionLost");
    default: return QStringLiteral("other (%1)").arg(int(kind));
    }
}

// What `call` ends in when its route always answers with `fault`: its failure, none if it was
// taken for done.
std::exception_ptr failureOf(const SourceCall &call, const FakeFault &fault) {
    CatalogFixture f;
    f.fake.failAlways(call.method, call.path, fault);
    try {
        call.call(f);
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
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
            {"InvoiceRemoteDataSource::searchInvoiceRecords", "{'success':true,'data':[{'invoice_code':5}]}", "unreadableInvoice", invoice,
             "The server sent an invoice that could not be read"},
            {"InvoiceRemoteDataSource::searchInvoices", "{'success':true,'data':{'data':[{'invoice_code':'A'},{'invoice_code':5}]}}",
             "unreadableInvoice", invoice, "The server sent an invoice that could not be read"},
            {"InvoiceRemoteDataSource::getInvoiceById", "{'success':true,'data':{'invoice_code':5}}",
             "unreadableInvoice", invoice, "The server sent an invoice that could not be read"},
            {"HomeRemoteDataSource::getHomeConfig", "{'success':true,'data':{'layout':[{'id':5,'x':0,'y':0,'w':1,'h':1}]}}",
             "unreadableRecord", record, "The server sent a record that could not be read"},
            {"ToppingRemoteDataSource::getTopping", "{'success':true,'data':{'topping_name':'Topping','options':'Đen'}}",
             "unreadableRecord", record, "The server sent a record that could not be read"},
            {"ProductRemoteDataSource::getProductById", "{'success':true,'data':{'product_id':9,'product_name':'Trà đào'}}", "unreadableRecord",
             record, "The server sent a record that could not be read"},
            {"AuthRemoteDataSource::login", "{'success':true,'data':{'token':{'x':1},'token_type':'Bearer','expires_in':3600}}",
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
        const std::exception_ptr failure = failureOf(sourceCalls().at(source), fault);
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

    // A write answered by a body that is not JSON (a portal's page, a reply cut off) is never done:
    // the caller keeps what it wrote unsaved and says it was not saved.
    void writesAnsweredWithoutJsonAreNotDone_data() {
        QTest::addColumn<int>("write");
        QTest::addColumn<FakeFault>("fault");
        const QList<SourceCall> writes = writeCalls();
        for (int w = 0; w < writes.size(); ++w) {
            QTest::addRow("%s: web page with 200", writes[w].name) << w << FakeFault::htmlPage();
            QTest::addRow("%s: broken JSON with 200", writes[w].name) << w << FakeFault::invalidJson();
        }
    }
    void writesAnsweredWithoutJsonAreNotDone() {
        QFETCH(int, write);
        QFETCH(FakeFault, fault);
        const std::exception_ptr failure = failureOf(writeCalls().at(write), fault);
        QVERIFY2(failure, "a write answered by a body that is not JSON was taken for done");
        QCOMPARE(kindName(failureKind(failure)), QStringLiteral("unreadableReply"));
        QCOMPARE(failureReason(failure, true), QStringLiteral("Máy chủ trả lời dữ liệu không đọc được"));
        QCOMPARE(failureReason(failure, false), QStringLiteral("The server's reply could not be read"));
    }

    // A write that makes a record is never sent twice by the network layer: when the connection
    // closes after the back office made the record, the call fails saying it may have been made.
    void createsAreSentOnce_data() {
        QTest::addColumn<int>("write");
        const QList<SourceCall> writes = writeCalls();
        for (int w = 0; w < writes.size(); ++w)
            if (QString::fromUtf8(writes[w].name).section(QStringLiteral("::"), 1).startsWith(QLatin1String("create")))
                QTest::addRow("%s", writes[w].name) << w;
    }
    void createsAreSentOnce() {
        QFETCH(int, write);
        const SourceCall call = writeCalls().at(write);
        CatalogFixture f;
        f.fake.failAlways(call.method, call.path, FakeFault::dropAfterCommit());
        std::exception_ptr failure;
        try {
            call.call(f);
        } catch (...) {
            failure = std::current_exception();
        }
        QVERIFY2(failure, "a create whose answer was lost was taken for done");
        QCOMPARE(f.fake.requestsTo(call.method, call.path).size(), 1);
        QCOMPARE(kindName(failureKind(failure)), QStringLiteral("connectionLost"));
        QVERIFY(writeMayHaveLanded(failure));
    }

    // Every method of a remote data source that asks the back office something has a row above: a
    // read in the failure table, a write in the write table. A new method without one fails here.
    void everySourceCallHasARow() {
        QSet<QString> covered;
        for (const QList<SourceCall> &calls : {sourceCalls(), writeCalls()})
            for (const SourceCall &call : calls) covered.insert(QString::fromUtf8(call.name).section(QLatin1Char(' '), 0, 0));
        for (const testsupport::NoCall &none : testsupport::noBackOfficeCall()) covered.insert(QString::fromUtf8(none.name));
        const QString tests = qEnvironmentVariable("QEV_TEST_SOURCE_DIR");
        QVERIFY2(!tests.isEmpty(), "QEV_TEST_SOURCE_DIR is not set");
        const QDir app(tests + QStringLiteral("/../src/app"));
        QVERIFY(app.exists());
        static const QRegularExpression className(QStringLiteral("^class (\\w+RemoteDataSource)\\b"),
                                                  QRegularExpression::MultilineOption);
        static const QRegularExpression taskMethod(QStringLiteral("QCoro::Task<.*>\\s+(\\w+)\\("));
        // A private or protected section's helpers are reached only through the public methods.
        static const QRegularExpression hidden(QStringLiteral("\\b(private|protected):.*?(?=\\bpublic:|\\n};)"),
                                               QRegularExpression::DotMatchesEverythingOption);
        QStringList missing;
        int methods = 0;
        QDirIterator it(app.path(), {QStringLiteral("*remote_data_source.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll()).remove(hidden);
            const auto klass = className.match(text);
            if (!klass.hasMatch()) continue;
            auto declarations = taskMethod.globalMatch(text);
            while (declarations.hasNext()) {
                const QString name = klass.captured(1) + QStringLiteral("::") + declarations.next().captured(1);
                ++methods;
                if (!covered.contains(name)) missing << name;
            }
        }
        QVERIFY2(methods > 0, "no remote data source was found");
        // One line each: Qt Test cuts a long failure message.
        for (const QString &name : std::as_const(missing)) qWarning().noquote() << "without a row:" << name;
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("%1 source calls without a row (listed above)").arg(missing.size())));
    }
};

QEV_TEST_CLASS(DataSourceFailuresTest)
#include "test_data_source_failures.moc"
