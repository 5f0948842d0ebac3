/*
 * Runs the sign-in data source against a fake back office and checks what it sends, what it reads
 * from replies and how failures are worded. SignInFixture is rebuilt for each row; a test sets a
 * reply shape or a fault on its fake, then calls login or getMe through remote(). Results come
 * back through runTask when success is expected, or through outcomeOf as one line of text that
 * names the failure kind, the message and, for some, a code in brackets. The last tests check the
 * records themselves: role parsing, JSON round trips and text that leaves secrets out.
 */
#include "../initialization/sign_in_fixture.h"
#include "backoffice/fake_reply.h"
#include "features/authentication/presentation/providers/auth_providers.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>
#include <QTest>

using namespace qev;

using namespace testsupport;

// Test columns are carried by metatype, so a type must be declared at global scope before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(FakeLoginShape)
Q_DECLARE_METATYPE(FakeMeShape)

class AuthRemoteDataSourceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SignInFixture> m_f;

    // The container is read at each call and the result is not kept, so a test that runs build() a
    // second time gets the data source of the new setup.
    std::shared_ptr<AuthRemoteDataSource> remote(const QString &environment = QStringLiteral("test")) {
        return m_f->container->read(authRemoteDataSourceProvider(environment));
    }
    LoginRequestDto owner() const {
        return {m_f->credentials.ownerUserName, m_f->credentials.ownerPassword, QStringLiteral("app")};
    }

private Q_SLOTS:
    // Qt Test calls this before every data row, not just once per test function, so faults and
    // reply variants set by one row cannot reach the next.
    void init() {
        m_f = std::make_unique<SignInFixture>();
        m_f->build();
    }
    void cleanup() { m_f.reset(); }

    void signInGivesTheTokenInEitherShape_data() {
        QTest::addColumn<FakeLoginShape>("shape");
        QTest::newRow("in data") << FakeLoginShape::Wrapped;
        QTest::newRow("bare") << FakeLoginShape::Bare;
    }

    void signInGivesTheTokenInEitherShape() {
        QFETCH(FakeLoginShape, shape);
        m_f->fake.state().variants.login = shape;
        const AuthResponseDto auth = runTask(remote()->login(owner()));
        // The fake keeps the user id under each token it issued. Looking up the received token
        // there proves it is the issued one, not merely some text.
        QCOMPARE(m_f->fake.state().tokens.value(auth.token), democafe::ownerId);
        QCOMPARE(auth.tokenType, QStringLiteral("Bearer"));
        QCOMPARE(auth.expiresIn, 86400);
        const FakeRequest sent = m_f->fake.lastRequest();
        QCOMPARE(sent.path, QStringLiteral("/api/auth/login"));
        QCOMPARE(sent.jsonObject(), owner().toJson());
        // Sign-in goes out without a bearer token, as there is no session yet.
        QVERIFY(sent.bearerToken().isEmpty());
    }

    void signInReplies_data() {
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected");
        // A data key that is present must hold an object. Null does not count as absent, so the
        // reply is not read as the bare shape.
        QTest::newRow("data null") << jsonBody("{\"success\":true,\"data\":null}")
                                   << "Server: Sign-in reply (data is not an object)";
        QTest::newRow("data a list") << jsonBody("{\"data\":[]}") << "Server: Sign-in reply (data is not an object)";
        QTest::newRow("body text") << FakeFault::plainText(200, "OK") << "Server: Sign-in reply (not a JSON object)";
        // A success of false is a refusal even without an error status, and the server's own
        // message is passed on.
        QTest::newRow("refused") << jsonBody("{\"success\":false,\"message\":\"Tài khoản bị khóa\"}")
                                 << "Server: Tài khoản bị khóa";
        // Number fields are not converted from text: "3600" fails although it would parse.
        QTest::newRow("expires_in as text")
            << jsonBody("{\"token\":\"t\",\"token_type\":\"Bearer\",\"expires_in\":\"3600\"}")
            << "Server: Unexpected error: expires_in: expected number, got string";
        QTest::newRow("token missing") << jsonBody("{\"data\":{\"token_type\":\"Bearer\",\"expires_in\":1}}")
                                       << "Server: Unexpected error: token: required value is missing";
        QTest::newRow("400") << FakeFault::status(400, "{\"message\":\"Thiếu mật khẩu\"}")
                             << "Validation: Thiếu mật khẩu [VALIDATION_ERROR]";
        // For sign-in a 404 is taken as a wrong address, so the message in the body gives way to a
        // fixed text.
        QTest::newRow("404") << FakeFault::status(404, "{\"message\":\"Not found\"}")
                             << "Server: Endpoint not found. Please check the API URL. [404]";
        // A message that is not text is ignored, and the wording falls back to one built from the
        // status.
        QTest::newRow("500 with a number as message")
            << FakeFault::status(500, "{\"message\":500}") << "Server: Server error (status: 500) [500]";
        QTest::newRow("dropped") << FakeFault::drop() << "Network: No internet connection";
    }

    void signInReplies() {
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        // The fault stays in place for every request to this path, so the outcome does not depend
        // on how many are sent.
        m_f->fake.failAlways("POST", "/api/auth/login", fault);
        QCOMPARE(outcomeOf(remote()->login(owner())), expected);
    }

    void wrongPasswordIsUnauthorized() {
        LoginRequestDto request = owner();
        request.password += QLatin1Char(' '); // sent as typed, not trimmed
        QCOMPARE(outcomeOf(remote()->login(request)),
                 QStringLiteral("Unauthorized: Tên đăng nhập hoặc mật khẩu không đúng [UNAUTHORIZED]"));
    }

    void unreachableAndSlowBackOffice() {
        // A port nobody listens on.
        QTcpServer probe;
        // With no port given the system picks a free one. Its number has to be read before
        // close(), since a closed server reports port 0.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        // Starting from the fixture's settings changes only the address; everything else stays as
        // in the other tests.
        HaveroApiSettings s = m_f->settings();
        s.constants = ApiConstants(
            EnvFile::fromText(QStringLiteral("API_URL_TEST=http://127.0.0.1:%1").arg(closedPort)));
        AuthRemoteDataSource unreachable(
            std::make_shared<HaveroApi>(std::nullopt, QStringLiteral("test"), SessionExpiredCallback(), s));
        QCOMPARE(outcomeOf(unreachable.login(owner())), QStringLiteral("Network: No internet connection"));

        // The timeout is set before build() so that the rebuilt client takes it up, and the
        // stalled request then ends after 300 ms.
        m_f->timeout = std::chrono::milliseconds(300);
        m_f->build();
        m_f->fake.failAlways("POST", "/api/auth/login", FakeFault::stall());
        QCOMPARE(outcomeOf(remote()->login(owner())), QStringLiteral("Timeout: Request timeout [TIMEOUT]"));
    }

    void meIsReadFromEveryShape_data() {
        QTest::addColumn<FakeMeShape>("shape");
        QTest::addColumn<bool>("numbersAsText");
        QTest::newRow("in data") << FakeMeShape::Wrapped << false;
        QTest::newRow("two data levels") << FakeMeShape::DoubleWrapped << false;
        QTest::newRow("bare, id as text") << FakeMeShape::Bare << true;
    }

    void meIsReadFromEveryShape() {
        QFETCH(FakeMeShape, shape);
        QFETCH(bool, numbersAsText);
        m_f->fake.state().variants.me = shape;
        m_f->fake.state().variants.numbersAsText = numbersAsText;
        // The token is issued straight from the fake, so getMe is tested without depending on
        // login.
        const QString token = m_f->fake.state().issueToken(democafe::staffId);
        const UserDto user = runTask(remote()->getMe(token));
        // The id is compared as text in all rows, whether the reply carried it as a number or as
        // text.
        QCOMPARE(user.id, democafe::staffId);
        QCOMPARE(user.name, QStringLiteral("Trần Văn Minh"));
        QCOMPARE(user.userType, QStringLiteral("2"));
        QVERIFY(user.isStaffUser());
        QCOMPARE(user.locationId, democafe::firstStoreId);
        QCOMPARE(user.accountId, democafe::accountId);
        QCOMPARE(user.accountNo, QStringLiteral("HM0501"));
        QCOMPARE(user.mail, QStringLiteral("minh.tran@hatmoc.vn"));
        QCOMPARE(user.roles, QStringList{QStringLiteral("CASHIER")});
        QCOMPARE(m_f->fake.lastRequest().bearerToken(), token);
    }

    void meReplies_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("expected"); // the user id, or the failure
        const QByteArray user = "{\"user_id\":7,\"user_full_name\":\"Lan\"}";
        QTest::newRow("numeric id in data") << "{\"success\":true,\"data\":" + user + "}"
                                            << "7";
        QTest::newRow("text id in data")
            << QByteArray("{\"success\":true,\"data\":{\"user_id\":\"u-1\",\"user_full_name\":\"Lan\"}}") << "u-1";
        // The outer object has id 5 and its data has id 7. Getting 5 shows that data is left
        // closed when the object already has a user_id and no success key.
        QTest::newRow("read as it stands when it has an id and no success")
            << QByteArray("{\"user_id\":5,\"user_full_name\":\"Lan\",\"data\":" + user + "}") << "5";
        QTest::newRow("two levels") << "{\"success\":true,\"data\":{\"success\":true,\"data\":" + user + "}}"
                                    << "7";
        // At most two data levels are opened. What remains here is an object with only success and
        // data, hence the missing user_id.
        QTest::newRow("third level not opened")
            << "{\"success\":true,\"data\":{\"success\":true,\"data\":{\"success\":true,\"data\":" + user + "}}}"
            << "Server: Failed to get user info: user_id is required";
        QTest::newRow("full name missing")
            << QByteArray("{\"data\":{\"user_id\":7}}")
            << "Server: Failed to get user info: user_full_name: required value is missing";
        // Only user_id may be either number or text in these rows; email must be text, and
        // location_id below must be a number.
        QTest::newRow("text field holding a number")
            << QByteArray("{\"data\":{\"user_id\":7,\"user_full_name\":\"Lan\",\"email\":5}}")
            << "Server: Failed to get user info: email: expected string, got number";
        QTest::newRow("store id as text")
            << QByteArray("{\"data\":{\"user_id\":7,\"user_full_name\":\"Lan\",\"location_id\":\"101\"}}")
            << "Server: Failed to get user info: location_id: expected number, got string";
        QTest::newRow("body a list") << QByteArray("[]") << "Server: Signed-in user reply (not a JSON object)";
        // A level opened is a reply of its own: a refusal inside it is no user.
        QTest::newRow("refused inside")
            << QByteArray("{\"success\":true,\"data\":{\"success\":false,\"message\":\"Tài khoản bị khóa\"}}")
            << "Server: Tài khoản bị khóa";
    }

    void meReplies() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, expected);
        m_f->fake.failNext("GET", "/api/auth/me", jsonBody(reply));
        UserDto user;
        // outcomeOf returns only text, so the user is carried out through the capture. The lambda
        // object lives until the end of this statement, and the task finishes within it, so the
        // captured references stay valid while the coroutine is suspended.
        const QString outcome = outcomeOf([&]() -> QCoro::Task<void> { user = co_await remote()->getMe("t"); }());
        QCOMPARE(outcome == QLatin1String("ok") ? user.id : outcome, expected);
    }

    // Unlike login, getMe reports 404 and 400 as Server failures with the text from the body,
    // taken from error when there is no message.
    void meStatusesAreServerFailures() {
        m_f->fake.failNext("GET", "/api/auth/me", FakeFault::status(404, "{\"message\":\"Không tìm thấy\"}"));
        QCOMPARE(outcomeOf(remote()->getMe("t")), QStringLiteral("Server: Không tìm thấy [404]"));
        m_f->fake.failNext("GET", "/api/auth/me", FakeFault::status(400, "{\"error\":\"Bad\"}"));
        QCOMPARE(outcomeOf(remote()->getMe("t")), QStringLiteral("Server: Bad [400]"));
        // Each failNext above was used up by one request, so this call reaches the fake's own
        // token check.
        QCOMPARE(outcomeOf(remote()->getMe("not-issued")),
                 QStringLiteral("Unauthorized: Invalid token [UNAUTHORIZED]"));
    }

    void rolesAreTexts_data() {
        QTest::addColumn<QByteArray>("roles");
        QTest::addColumn<QStringList>("expected");
        // role_code is used for the object, plain text is kept as it is, and an entry whose only
        // name is empty is dropped.
        QTest::newRow("mixed list") << QByteArray("[{\"role_code\":\"OWNER\"},\"cashier\",{\"role_name\":\"\"}]")
                                    << QStringList{"OWNER", "cashier"};
        // Without a role_code the name is taken, leading space included, then the id turned into
        // text: 4 gives "4". An empty object adds nothing.
        QTest::newRow("name and id fallbacks")
            << QByteArray("[{\"role_name\":\" Thu ngân\"},{\"role_id\":4},{}]") << QStringList{" Thu ngân", "4"};
        QTest::newRow("single object with id") << QByteArray("{\"role_id\":3}") << QStringList{"3"};
        QTest::newRow("single object without role") << QByteArray("{\"x\":1}") << QStringList{};
        QTest::newRow("null") << QByteArray("null") << QStringList{};
        // Text counts as a role only inside a list; on its own it gives no roles.
        QTest::newRow("text") << QByteArray("\"OWNER\"") << QStringList{};
    }

    void rolesAreTexts() {
        QFETCH(QByteArray, roles);
        QFETCH(QStringList, expected);
        // A JSON document must be an array or object at the top, so the value is wrapped in a list
        // to let null and plain text parse, then taken out again.
        const QJsonValue value = QJsonDocument::fromJson("[" + roles + "]").array().at(0);
        QCOMPARE(userDtoRolesFromJson(value), expected);
    }

    void recordsRoundTripAndNeverShowSecrets() {
        const QString token = m_f->fake.state().issueToken(democafe::ownerId);
        const UserDto user = runTask(remote()->getMe(token));
        const UserDto again = UserDto::fromJson(QJsonDocument::fromJson(user.toJsonBytes()).object());
        QCOMPARE(again, user);
        // Equal records must hash alike, or lookups in hashed containers would miss them.
        QCOMPARE(qHash(again), qHash(user));
        // Pins the key order of the written bytes and the id as text. A QJsonObject sorts its keys
        // and would put user_name before user_type, so writing through one breaks this check.
        QVERIFY(user.toJsonBytes().startsWith("{\"user_id\":\"7\",\"user_type\":\"1\",\"user_name\""));

        const LoginRequestDto request = owner();
        QVERIFY(!request.toString().contains(request.password));
        const AuthResponseDto auth{QStringLiteral("secret-token"), QStringLiteral("Bearer"), 60};
        QVERIFY(!auth.toString().contains(QStringLiteral("secret-token")));
        QCOMPARE(AuthResponseDto::fromJson(auth.toJson()), auth);
    }
};

QEV_TEST_CLASS(AuthRemoteDataSourceTest)
#include "test_auth_remote_data_source.moc"
