/*
 * Checks how the data source behind store selection turns back office replies into store rows,
 * parameter maps or described failures. Most tests script one reply, or set a variant in the fake
 * back office's state, then make a real request as a signed-in owner and compare the result.
 * Failures are compared as text: outcomeOf shows the exception's kind, message and code, while
 * shownOutcomeOf shows the sentence a shop reads. The row-parsing table needs no request and calls
 * the DTO directly. The fixture, its container and the data source are rebuilt before each test
 * and each data row, so a scripted fault or variant doesn't reach the next one.
 */
#include "backoffice/fake_reply.h"
#include "features/initialization/data/models/location_dto.h"
#include "sign_in_fixture.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;

using namespace testsupport;

// Makes the enum usable as a test data column, for configIsReadInEveryShape. The macro has to
// stand at global scope and ahead of the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(FakeConfigShape)

class InitializationRemoteDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInFixture> m_f;
    // Belongs to the container it was read from, so a test that rebuilds the container has to read
    // it again.
    std::shared_ptr<InitializationRemoteDataSource> m_remote;
    const QString m_owner = democafe::ownerId;

private Q_SLOTS:
    // The order matters: signInDirectly reads the session manager from the container, so build()
    // comes first, and the data source is read once the owner has an active session.
    void init() {
        m_f = std::make_unique<SignInFixture>();
        m_f->build();
        m_f->signInDirectly(m_owner);
        m_remote = m_f->container->read(initializationRemoteDataSourceProvider);
    }
    // Lets go of the data source before the fixture, whose destructor drops the container and then
    // disposes of the offline module.
    void cleanup() {
        m_remote.reset();
        m_f.reset();
    }

    // Leniency has limits: a store id may be text or a fraction, but a missing, null or boolean id
    // fails the row, and so does a name or code that isn't text.
    void storeRowsAreReadLeniently_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("expected"); // id|default, or the failure
        QTest::newRow("id as text") << QByteArray("{\"location_id\":\"12\",\"location_name\":\"A\"}") << "12|none";
        // Text that isn't a number gives id 0 instead of a failure, so 0 can come from a bad row.
        QTest::newRow("id text not a number")
            << QByteArray("{\"location_id\":\"x12\",\"location_name\":\"A\"}") << "0|none";
        // The fraction is cut off, not rounded: 12.9 becomes 12.
        QTest::newRow("id with fraction") << QByteArray("{\"location_id\":12.9,\"location_name\":\"A\"}") << "12|none";
        QTest::newRow("id missing") << QByteArray("{\"location_name\":\"A\"}") << "Cannot convert null to int";
        QTest::newRow("id null") << QByteArray("{\"location_id\":null,\"location_name\":\"A\"}")
                                 << "Cannot convert null to int";
        QTest::newRow("id bool") << QByteArray("{\"location_id\":true,\"location_name\":\"A\"}")
                                 << "Cannot convert true to int";
        QTest::newRow("default TRUE") << QByteArray(
                                             "{\"location_id\":1,\"location_name\":\"A\",\"is_default\":\"TRUE\"}")
                                      << "1|true";
        QTest::newRow("default text 1") << QByteArray(
                                               "{\"location_id\":1,\"location_name\":\"A\",\"is_default\":\"1\"}")
                                        << "1|true";
        QTest::newRow("default int 1") << QByteArray("{\"location_id\":1,\"location_name\":\"A\",\"is_default\":1}")
                                       << "1|true";
        QTest::newRow("default int 0") << QByteArray("{\"location_id\":1,\"location_name\":\"A\",\"is_default\":0}")
                                       << "1|false";
        // Unrecognised text still counts as an answer, so the flag is false and not absent.
        QTest::newRow("default other text")
            << QByteArray("{\"location_id\":1,\"location_name\":\"A\",\"is_default\":\"yes\"}") << "1|false";
        // A fractional number counts as no answer: the flag stays empty, unlike the integer 0,
        // which gives false.
        QTest::newRow("default fraction")
            << QByteArray("{\"location_id\":1,\"location_name\":\"A\",\"is_default\":0.5}") << "1|none";
        QTest::newRow("name a number") << QByteArray("{\"location_id\":1,\"location_name\":5}")
                                       << "location_name: expected string, got number";
        QTest::newRow("code a number") << QByteArray("{\"location_id\":1,\"location_name\":\"A\",\"location_code\":5}")
                                       << "location_code: expected string, got number";
    }

    void storeRowsAreReadLeniently() {
        QFETCH(QByteArray, row);
        QFETCH(QString, expected);
        QString got;
        try {
            // A typo in a row's JSON would parse to an empty object and show up as the missing id
            // failure, so the literals above must be valid JSON.
            const LocationDto dto = LocationDto::fromJson(QJsonDocument::fromJson(row).object());
            // Keeps the three states of the optional flag apart: id 12 without a flag reads
            // "12|none", id 1 with a flag of 0 reads "1|false".
            got = QString::number(dto.locationId) + QLatin1Char('|') +
                  (dto.isDefault ? (*dto.isDefault ? QStringLiteral("true") : QStringLiteral("false"))
                                 : QStringLiteral("none"));
            // The domain object has no third state, so an absent flag has to become false there.
            QCOMPARE(dto.toLocation().isDefault, dto.isDefault.value_or(false));
        } catch (const std::exception &e) {
            got = QString::fromUtf8(e.what());
        }
        QCOMPARE(got, expected);
    }

    void storeListComesInEitherShapeWithNumbersAsText_data() {
        QTest::addColumn<bool>("bare");
        QTest::addColumn<bool>("numbersAsText");
        QTest::newRow("wrapped, numbers") << false << false;
        QTest::newRow("wrapped, text") << false << true;
        QTest::newRow("bare, text") << true << true;
    }

    void storeListComesInEitherShapeWithNumbersAsText() {
        QFETCH(bool, bare);
        QFETCH(bool, numbersAsText);
        // Variants change how the fake words its normal replies. The seeded stores stay the same,
        // which is why one set of expectations serves each row.
        m_f->fake.state().variants.locations = bare ? FakeLocationsShape::Bare : FakeLocationsShape::Wrapped;
        m_f->fake.state().variants.numbersAsText = numbersAsText;
        const QList<LocationDto> rows = runTask(m_remote->getMyLocations(m_owner));
        QCOMPARE(rows.size(), 2);
        const Location first = rows[0].toLocation();
        QCOMPARE(first.locationId, democafe::firstStoreId);
        QCOMPARE(first.locationName, QStringLiteral("Hạt Mộc - Nguyễn Huệ"));
        QCOMPARE(first.locationCode, QStringLiteral("HM01"));
        QVERIFY(first.isDefault);
        QCOMPARE(rows[1].toLocation().locationId, democafe::secondStoreId);
        QVERIFY(!rows[1].toLocation().isDefault);
        // The account's own client carried the account's token.
        QVERIFY(!m_f->fake.lastRequest().bearerToken().isEmpty());
    }

    // A store list that did not come is never "no stores": a refusal (whatever rows it carries),
    // a reply that cannot be read and one row the readers refuse all fail, described.
    void storeListFailures_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected");
        // Two sentences tell the failures apart: this one is for a reply whose overall form is
        // wrong, the next for a single bad row inside a list that was otherwise readable.
        const QString unreadable = QStringLiteral("fail:Máy chủ trả lời dữ liệu không đọc được");
        const QString badRow = QStringLiteral("fail:Máy chủ gửi một dòng dữ liệu không đọc được");
        QTest::newRow("data not a list") << jsonBody("{\"success\":true,\"data\":{\"a\":1}}") << unreadable;
        // The good first row isn't returned on its own; a shortened list would look complete to
        // the caller.
        QTest::newRow("one row unreadable")
            << jsonBody("{\"data\":[{\"location_id\":1,\"location_name\":\"A\"},{\"location_name\":\"B\"}]}") << badRow;
        QTest::newRow("row not an object") << jsonBody("[{\"location_id\":1,\"location_name\":\"A\"},\"B\"]") << badRow;
        QTest::newRow("refused with stores")
            << jsonBody("{\"success\":false,\"message\":\"Tài khoản đã hết hạn\",\"data\":[{\"location_id\":1,"
                        "\"location_name\":\"A\"}]}")
            << "fail:Tài khoản đã hết hạn";
        // With no message from the back office, a general sentence takes its place. The empty list
        // must not make this look like an account without stores.
        QTest::newRow("refused with an empty list")
            << jsonBody("{\"success\":false,\"data\":[]}") << "fail:Máy chủ báo lỗi";
        QTest::newRow("web page") << FakeFault::htmlPage() << unreadable;
        QTest::newRow("broken JSON") << FakeFault::invalidJson() << unreadable;
        // The counterpart to the failures: a list that did arrive and holds nothing is a success.
        QTest::newRow("empty list") << jsonBody("{\"data\":[]}") << "ok";
    }

    void storeListFailures() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        m_f->fake.failNext("GET", "/api/auth/my-locations", fault);
        QCOMPARE(shownOutcomeOf(m_remote->getMyLocations(m_owner)), expected);
    }

    void failuresMapToTheirKinds_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("401") << FakeFault::status(401, "{\"message\":\"Token expired\"}")
                             << "Unauthorized: Token expired [UNAUTHORIZED]";
        QTest::newRow("404 keeps the message")
            << FakeFault::status(404, "{\"message\":\"Location not found\"}") << "Server: Location not found [404]";
        QTest::newRow("error key") << FakeFault::status(500, "{\"error\":\"boom\"}") << "Server: boom [500]";
        // A message of the wrong type isn't converted to "42". The fallback text names the status,
        // unlike the plain "Server error" for a body with no message at all.
        QTest::newRow("message not text")
            << FakeFault::status(500, "{\"message\":42}") << "Server: Server error (status: 500) [500]";
        QTest::newRow("text body") << FakeFault::plainText(502, "Bad gateway") << "Server: Bad gateway [502]";
        QTest::newRow("no message") << FakeFault::status(503, "{}") << "Server: Server error [503]";
        // There was no HTTP answer, so the exception carries no code and outcomeOf adds no
        // brackets.
        QTest::newRow("connection dropped") << FakeFault::drop() << "Network: No internet connection";
    }

    void failuresMapToTheirKinds() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        m_f->fake.failAlways("GET", "/api/config", fault);
        QCOMPARE(outcomeOf(m_remote->getConfig(m_owner, democafe::firstStoreId)), expected);
    }

    // No session was ever stored for account 99, so the call fails before a request is made. The
    // error names the operation and has no code.
    void anAccountWithoutSessionIsNotSent() {
        QCOMPARE(outcomeOf(m_remote->getMyLocations(QStringLiteral("99"))),
                 QStringLiteral("Server: Failed to get locations: No active session for account 99"));
        QCOMPARE(outcomeOf(m_remote->getConfig(QStringLiteral("99"), 1)),
                 QStringLiteral("Server: Failed to get config: No active session for account 99"));
        QVERIFY(m_f->fake.requestsTo("GET", "/api/config").isEmpty());
    }

    // The client's timeout is fixed when the container is built, so changing the field needs a new
    // build(). That drops the session manager, but secure storage and preferences outlive the
    // container, and initialize() restores the account from them.
    void aStalledReplyTimesOut() {
        m_f->timeout = std::chrono::milliseconds(300);
        m_f->build();
        runTask(m_f->sessions()->initialize()); // the stored account's session, rebuilt
        m_remote = m_f->container->read(initializationRemoteDataSourceProvider);
        m_f->fake.failAlways("GET", "/api/auth/my-locations", FakeFault::stall());
        // The client's 300 ms limit ends the wait well before outcomeOf's own limit of 20000 ms,
        // so the exception seen is the client's.
        QCOMPARE(outcomeOf(m_remote->getMyLocations(m_owner)), QStringLiteral("Timeout: Request timeout [TIMEOUT]"));
    }

    void configIsReadInEveryShape_data() {
        QTest::addColumn<FakeConfigShape>("shape");
        QTest::newRow("rows in data") << FakeConfigShape::DataList;
        QTest::newRow("map in data") << FakeConfigShape::DataMap;
        QTest::newRow("bare map") << FakeConfigShape::Bare;
    }

    void configIsReadInEveryShape() {
        QFETCH(FakeConfigShape, shape);
        m_f->fake.state().variants.config = shape;
        const QJsonObject params = runTask(m_remote->getConfig(m_owner, democafe::firstStoreId));
        // Whatever the reply's shape, the result maps each parameter name to its row object.
        // Values keep their JSON type: this one is text, the VAT value below a number.
        QCOMPARE(params.value("SP_POS_TABLE_MANAGEMENT_OPTION").toObject().value("param_value"), QJsonValue("1"));
        QCOMPARE(params.value("SP_SELL_VAT_VALUE").toObject().value("param_value"), QJsonValue(8));
        QCOMPARE(m_f->fake.lastRequest().queryValue("locationId"), QString::number(democafe::firstStoreId));
    }

    void configReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected"); // the parameters as JSON, or the failure shown
        // Traced: the first row sets A to "1", the bare "x" and the row without a name are passed
        // over, and the last row replaces A with "3".
        QTest::newRow("later row wins, odd rows skipped")
            << QByteArray(
                   "{\"data\":[{\"param_name\":\"A\",\"param_value\":\"1\"},\"x\",{\"param_value\":\"2\"},{\"param_name\":\"A\",\"param_value\":\"3\"}]}")
            << "{\"A\":{\"param_name\":\"A\",\"param_value\":\"3\"}}";
        // A name of the wrong type fails the whole reply, while a row with no name is merely
        // skipped.
        QTest::newRow("param name not text") << QByteArray("{\"data\":[{\"param_name\":7,\"param_value\":\"1\"}]}")
                                             << "fail:Máy chủ gửi một dòng dữ liệu không đọc được";
        QTest::newRow("data null") << QByteArray("{\"success\":true,\"data\":null}")
                                   << "fail:Máy chủ trả lời dữ liệu không đọc được";
        QTest::newRow("body a list") << QByteArray("[1]") << "fail:Máy chủ trả lời dữ liệu không đọc được";
        // A refusal is never taken for the store's parameters, whatever it carries.
        QTest::newRow("success false") << QByteArray("{\"success\":false,\"message\":\"Không có quyền\"}")
                                       << "fail:Không có quyền";
        QTest::newRow("success false without message") << QByteArray("{\"success\":false}") << "fail:Máy chủ báo lỗi";
        QTest::newRow("success false with rows")
            << QByteArray("{\"success\":false,\"data\":[{\"param_name\":\"A\",\"param_value\":\"1\"}]}")
            << "fail:Máy chủ báo lỗi";
        // Only the JSON boolean false marks a refusal. The text "false" doesn't, so the map in
        // data comes back as it is.
        QTest::newRow("success text false is not a refusal")
            << QByteArray("{\"success\":\"false\",\"data\":{\"A\":1}}") << "{\"A\":1}";
    }

    void configReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        m_f->fake.failNext("GET", "/api/config", jsonBody(reply));
        QJsonObject params;
        // shownOutcomeOf discards the task's value, so the coroutine stores it in params. Its
        // reference captures stay valid because the task is run to its end within this same
        // expression.
        const QString outcome = shownOutcomeOf(
            [&]() -> QCoro::Task<void> { params = co_await m_remote->getConfig(m_owner, 1); }());
        if (outcome == QLatin1String("ok")) {
            // Compared as parsed objects, so key order and spacing in the expected text don't
            // matter.
            QCOMPARE(params, QJsonDocument::fromJson(expected.toUtf8()).object());
        } else {
            QCOMPARE(outcome, expected);
        }
    }

    void oneParameterByName() {
        const auto row = runTask(m_remote->getConfigByParamName(m_owner, democafe::firstStoreId, "SP_SELL_VAT_VALUE"));
        QVERIFY(row);
        QCOMPARE(row->value("param_value"), QJsonValue(8));
        // The back office refuses a name it does not know: a failure, as any refusal.
        QCOMPARE(shownOutcomeOf(m_remote->getConfigByParamName(m_owner, democafe::firstStoreId, "SP_NOPE")),
                 QStringLiteral("fail:Parameter not found"));
        // Here null data on a successful reply means the parameter has no row and gives an empty
        // result, whereas getConfig treats null data as unreadable.
        m_f->fake.failNext("GET", "/api/config/by-param-name/*", jsonBody("{\"success\":true,\"data\":null}"));
        QVERIFY(!runTask(m_remote->getConfigByParamName(m_owner, democafe::firstStoreId, "SP_NONE")));

        // The name is one path segment, whatever it holds.
        m_f->fake.failNext("GET", "/api/config/by-param-name/*", jsonBody("{\"success\":true,\"data\":[1]}"));
        QCOMPARE(shownOutcomeOf(m_remote->getConfigByParamName(m_owner, 1, "A/B ?")),
                 QStringLiteral("fail:Máy chủ trả lời dữ liệu không đọc được"));
        // The slash becomes %2F, the space %20 and the question mark %3F. Left raw, the slash
        // would add a path segment and the question mark would start the query.
        QCOMPARE(m_f->fake.lastRequest().path, QStringLiteral("/api/config/by-param-name/A%2FB%20%3F"));

        m_f->fake.failNext("GET", "/api/config/by-param-name/*",
                           jsonBody("{\"success\":\"false\",\"data\":{\"param_value\":\"5\"}}"));
        // The same rule as for the full configuration: a success of text "false" isn't a refusal,
        // and the value stays the text "5".
        QCOMPARE(runTask(m_remote->getConfigByParamName(m_owner, 1, "X"))->value("param_value"), QJsonValue("5"));
    }
};

QEV_TEST_CLASS(InitializationRemoteDataSourceTest)
#include "test_initialization_remote_data_source.moc"
