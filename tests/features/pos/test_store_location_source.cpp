#include "backoffice/store_location_fake_data.h"
#include "core/exceptions/failure_text.h"
#include "core/network/api_failure.h"
#include "features/pos/data/datasources/store_location_remote_data_source.h"
#include "features/pos/presentation/providers/store_location_provider.h"
#include "pos_fixture.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

using namespace postest;
using testsupport::runTask;

class StoreLocationSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PosFixture> f;

    std::shared_ptr<StoreLocationRemoteDataSource> source() {
        return f->container->read(storeLocationRemoteDataSourceProvider);
    }

    // The record's name, or how reading it failed.
    QString outcome(qint64 locationId = democafe::firstStoreId) {
        try {
            return QStringLiteral("ok:") +
                   runTask(source()->getLocation(f->accountKey, locationId)).value("location_name").toString();
        } catch (const ApiFailure &e) {
            return QStringLiteral("api:") + QString::number(e.response() ? e.response()->statusCode : 0);
        } catch (...) {
            // What the shop reads of it: the kind's sentence or the back office's words.
            return QStringLiteral("failed: ") + failureReason(std::current_exception());
        }
    }

private Q_SLOTS:
    void init() {
        f = std::make_unique<PosFixture>();
        f->signIn();
    }
    void cleanup() { f.reset(); }

    // The record as the back office keeps it, asked for by the store id in the path alone.
    void readsTheRecord() {
        QJsonObject record = obj("{'location_id':'101','location_name':'Havero Quận 1','phone':900123,"
                                 "'logo_image_path':'/uploads/logos/101.png','thank_message':'Cảm ơn quý khách'}");
        f->fake.state().feature<FakeStoreLocations>().records.insert(democafe::firstStoreId, record);
        QCOMPARE(runTask(source()->getLocation(f->accountKey, democafe::firstStoreId)), record);
        const FakeRequest request = f->fake.lastRequest();
        QCOMPARE(request.method, QByteArray("GET"));
        QCOMPARE(request.path, QStringLiteral("/api/location/101"));
        QVERIFY(request.query.isEmpty());
        QVERIFY(!request.bearerToken().isEmpty());
    }

    void replies_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("expected");
        const char *refused = "failed: Máy chủ báo lỗi";
        const char *unreadable = "failed: Máy chủ trả lời dữ liệu không đọc được";
        // Only "success" true is the record; a refusal is one whatever it carries.
        QTest::newRow("success as text") << jsonBytes("{'success':'true','data':{'location_name':'A'}}") << refused;
        QTest::newRow("success as text with a message")
            << jsonBytes("{'success':'true','message':'Không có quyền'}") << "failed: Không có quyền";
        QTest::newRow("refused with an empty message") << jsonBytes("{'success':false,'message':''}") << refused;
        QTest::newRow("refused with a null message") << jsonBytes("{'success':false,'message':null}") << refused;
        QTest::newRow("refused with a record")
            << jsonBytes("{'success':false,'message':'Không có quyền','data':{'location_name':'A'}}")
            << "failed: Không có quyền";
        // A reply that is not the record's JSON cannot be read, never "went wrong".
        QTest::newRow("data a list") << jsonBytes("{'success':true,'data':[{'location_name':'A'}]}") << unreadable;
        QTest::newRow("data missing") << jsonBytes("{'success':true}") << unreadable;
        QTest::newRow("body a list") << jsonBytes("[{'location_name':'A'}]") << unreadable;
        QTest::newRow("empty body") << QByteArray() << unreadable;
        QTest::newRow("text body") << QByteArray("\"ok\"") << unreadable;
        QTest::newRow("web page") << QByteArray("<!DOCTYPE html><html><body>Wi-Fi</body></html>") << unreadable;
    }
    void replies() {
        QFETCH(QByteArray, body);
        QFETCH(QString, expected);
        f->fake.failNext("GET", "/api/location/*", FakeFault::replyWith(FakeReply::raw(200, body, "application/json")));
        QCOMPARE(outcome(), expected);
    }

    // Failures of the REST client pass as they are; a store of no record of its own answers the
    // record made from the store.
    void clientFailuresPass() {
        f->fake.failNext("GET", "/api/location/*", FakeFault::status(500, R"({"success":false,"message":"boom"})"));
        QCOMPARE(outcome(), QStringLiteral("api:500"));
        QCOMPARE(outcome(4242), QStringLiteral("api:404"));
        QVERIFY(outcome().startsWith("ok:"));
    }
};

QEV_TEST_CLASS(StoreLocationSourceTest)

#include "test_store_location_source.moc"
