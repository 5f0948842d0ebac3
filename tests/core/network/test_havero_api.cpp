/*
 * Runs HaveroApi clients against a fake back office that listens locally, and checks sessions, the
 * requests sent and the log. init() builds the chain anew for each test: storage, fake server,
 * log, settings holding the server's address, a session manager with one account, and the registry
 * that gives out clients. A test sets a route, takes a client, drives its coroutine to the end
 * through run() and then compares the outcome with the last request the server saw, the accounts
 * in m_reported and the log's records.
 */
#include "../storage/storage_fixture.h"
#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "core/account/account_providers.h"
#include "core/constants/api_constants_provider.h"
#include "core/constants/env_file.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/state_error.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_log_files.h"
#include "core/network/havero_api.h"
#include "core/network/http_client.h"
#include "core/network/network_providers.h"
#include "core/storage/storage_providers.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace qev;

using testsupport::runTask;
using testsupport::StorageFixture;

namespace {
// The account init() signs in. Its first token is expected to be "tok-u1", so the fixture's
// account and this key belong together.
const QString kAccount = QStringLiteral("u1");

// "answer", "refused" (an answer turned into a failure by the session check) or the failure type.
struct Outcome {
    QString result;
    ApiResponse response;
    // Set exactly when result is not "answer"; response then keeps its default value, and a failed
    // call's reply has to be read from the failure.
    std::optional<ApiFailure> failure;
};

// Runs the task to its end and turns an ApiFailure into a value, so a test can compare failures
// like answers. Other exceptions are not caught and reach the test.
Outcome run(QCoro::Task<ApiResponse> task) {
    Outcome out;
    try {
        out.response = runTask(std::move(task));
        out.result = QStringLiteral("answer");
    } catch (const ApiFailure &failure) {
        out.failure = failure;
        // A failure with a cause is taken for a refusal by the session check, as that check
        // attaches an exception to it. Without one, the type's name is the result, such as
        // "badResponse" for a 401.
        out.result = failure.cause() ? QStringLiteral("refused") : apiFailureTypeName(failure.type());
    }
    return out;
}

// Lets the JSON in the table be written with single quotes. Each apostrophe is replaced, so a text
// value cannot contain one.
QByteArray j(const char *text) { return QByteArray(text).replace('\'', '"'); }
} // namespace

// Registers FakeReply with Qt's meta-type system, which the test table needs to carry a reply in
// one of its columns.
Q_DECLARE_METATYPE(FakeReply)

class HaveroApiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StorageFixture> m_storage;
    std::unique_ptr<FakeBackOffice> m_fake;
    std::unique_ptr<QTemporaryDir> m_logDir;
    // Shared with the settings, so the clients write to the same log the helpers below read.
    std::shared_ptr<ApiLogFiles> m_log;
    HaveroApiSettings m_settings;
    std::shared_ptr<SessionManager> m_sessions;
    std::unique_ptr<ApiClientRegistry> m_registry;
    // The account keys passed to the expiry callback, in order. A repeated report would show as a
    // second entry, so comparing with a list of one also proves that the account was reported
    // once.
    QStringList m_reported;

    // Closes the open array in memory before parsing. A file that cannot be read or parsed gives
    // an empty array, which the tests' comparisons then reject.
    QJsonArray logRecords() const {
        QFile file(m_log->jsonFilePath());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QJsonDocument::fromJson(file.readAll() + "]").array();
    }
    // The unparsed text, for searches that must find a secret wherever it stands, in a key, a
    // value or a URL.
    QByteArray logText() const {
        QFile file(m_log->jsonFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private Q_SLOTS:
    void init() {
        m_reported.clear();
        m_storage = std::make_unique<StorageFixture>();
        m_fake = std::make_unique<FakeBackOffice>();
        // Has to come before the address is read below, as the settings are built from where the
        // server is listening.
        QVERIFY(m_fake->listen());
        m_logDir = std::make_unique<QTemporaryDir>();
        m_log = std::make_shared<ApiLogFiles>(m_logDir->filePath(QStringLiteral("logs")), m_storage->clock);
        m_log->initialize();

        // The environment text has a single entry, so "production" leads to the fake server, while
        // another environment falls back to the default address.
        m_settings.constants = ApiConstants(
            EnvFile::fromText(QStringLiteral("API_URL_PRODUCTION=") + m_fake->baseUrl().toString()));
        m_settings.log = m_log;
        m_sessions = std::make_shared<SessionManager>(m_storage->storage, m_settings.constants, m_storage->clock);
        // The account is tied to production, the environment whose address is the fake server;
        // with another one its requests would go elsewhere.
        runTask(m_sessions->saveAccountDomainEnv(kAccount, QStringLiteral("shop"), QStringLiteral("production")));
        runTask(m_sessions->addAccount(StorageFixture::account(kAccount)));
        // The callback captures this and writes to m_reported, so the registry and its clients
        // must not outlive the test object.
        m_registry = std::make_unique<ApiClientRegistry>(
            m_sessions, [this](const QString &key) { m_reported << key; }, m_settings);
    }

    void cleanup() {
        // Released from the users down to what they use: the registry before the session manager
        // it works with, the server after its clients, and the storage last. The log and its
        // folder stay until the next init() replaces them.
        m_registry.reset();
        m_sessions.reset();
        m_fake.reset();
        m_storage.reset();
    }

    // The invalid-session rule: which replies end the request and report the account.
    void invalidSessionRule_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("reported");
        QTest::addColumn<QString>("message");

        // Gives each row a JSON content type, so that the bodies are decoded and only their
        // content decides the result.
        const auto raw = [](int status, const char *body) {
            return FakeReply::raw(status, j(body), "application/json");
        };
        // The status is 200: the body alone makes this a refusal. The reply has no message, so the
        // expected one is the default text.
        QTest::newRow("code unauthorized, any case")
            << "/api/order" << raw(200, "{'success':false,'code':'unauthorized'}") << "refused" << true
            << "Unauthorized access";
        QTest::newRow("login is exempt") << "/api/auth/login" << raw(200, "{'success':false,'code':'unauthorized'}")
                                         << "answer" << false << "";
        QTest::newRow("register is exempt")
            << "/api/auth/register" << raw(200, "{'success':false,'message':'Invalid token'}") << "answer" << false
            << "";
        // The exempt path is found inside a longer one, with a prefix before it and a segment
        // after it, so the rule cannot be a plain comparison of whole paths.
        QTest::newRow("forgot-password is exempt, also under a prefix")
            << "/v2/api/auth/forgot-password/x" << raw(200, "{'success':false,'code':'UNAUTHORIZED'}") << "answer"
            << false << "";
        QTest::newRow("invalid token message")
            << "/api/order" << raw(200, "{'success':false,'message':'Invalid Token'}") << "refused" << true
            << "Invalid Token";
        // Both words have to be in the message; the next row has "Unauthorized" alone and passes
        // as an answer.
        QTest::newRow("unauthorized and token, any case")
            << "/api/order" << raw(200, "{'message':'UNAUTHORIZED: TOKEN expired'}") << "refused" << true
            << "UNAUTHORIZED: TOKEN expired";
        QTest::newRow("unauthorized without token")
            << "/api/order" << raw(200, "{'success':false,'message':'Unauthorized'}") << "answer" << false << "";
        // Code and message would each be enough for a refusal, but success being true outweighs
        // them.
        QTest::newRow("success true wins")
            << "/api/order" << raw(200, "{'success':true,'code':'UNAUTHORIZED','message':'invalid token'}") << "answer"
            << false << "";
        // Only a body that is a JSON object is examined. A list, or the plain text of the next
        // row, passes even with the telling words in it.
        QTest::newRow("list body") << "/api/order" << raw(200, "['invalid token']") << "answer" << false << "";
        QTest::newRow("text body") << "/api/order" << FakeReply::text("unauthorized token") << "answer" << false << "";
        // A 401 already fails by its status, so it stays a "badResponse" and is not a refusal, yet
        // the account is reported. The message column is unused for such rows.
        QTest::newRow("401") << "/api/order" << raw(401, "{'success':false,'message':'Unauthorized'}") << "badResponse"
                             << true << "";
        QTest::newRow("401 on an exempt path")
            << "/api/auth/login" << raw(401, "{'success':false,'message':'Wrong password'}") << "badResponse" << false
            << "";
        // The same body with status 200 would be refused. With a 500 the account is left alone, so
        // a server error does not sign anyone out.
        QTest::newRow("other failures are not looked into")
            << "/api/order" << raw(500, "{'code':'UNAUTHORIZED','message':'invalid token'}") << "badResponse" << false
            << "";
    }

    void invalidSessionRule() {
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        QFETCH(QString, result);
        QFETCH(bool, reported);
        QFETCH(QString, message);
        // The lambda holds its own copy of the reply, so it does not depend on the fetched
        // variable.
        m_fake->route("GET", path, [reply](const FakeRequest &) { return reply; });

        const Outcome out = run(m_registry->clientFor(kAccount)->get(path));
        QCOMPARE(out.result, result);
        // Checked for each row, so an exempt path or an ordinary failure that reports the account
        // by mistake fails here.
        QCOMPARE(m_reported, (reported ? QStringList{kAccount} : QStringList{}));
        if (result == QLatin1String("refused")) {
            QCOMPARE(*out.failure->message(), message);
            // A refusal keeps the reply it was made from, including its successful status.
            QCOMPARE(out.failure->response()->statusCode, 200);
            try {
                // Rethrowing is how the type held in an exception_ptr is examined. A cause of
                // another type is not caught here and fails the test.
                std::rethrow_exception(out.failure->cause());
            } catch (const UnauthorizedException &e) {
                QCOMPARE(e.message(), message);
                QCOMPARE(*e.code(), QStringLiteral("UNAUTHORIZED"));
            }
        }
        // The log has the request, then the answer or the failure, but nothing of a refusal.
        QStringList types;
        for (const auto &record : logRecords()) types << record.toObject().value("type").toString();
        const QString second = result == QLatin1String("answer") ? QStringLiteral("response") : QStringLiteral("error");
        // For a refusal the second type does not apply: the list must end after the request.
        QCOMPARE(types, (result == QLatin1String("refused") ? QStringList{"request"} : QStringList{"request", second}));
    }

    // A client without a session sends no token and reports nothing.
    void anonymousClient() {
        // No session is given, but the callback is, so an unwanted report would be seen.
        HaveroApi anonymous(
            std::nullopt, QStringLiteral("production"), [this](const QString &key) { m_reported << key; }, m_settings);
        QCOMPARE(anonymous.client().options().baseUrl, m_fake->baseUrl().toString());
        const Outcome out = run(anonymous.get(QStringLiteral("/api/auth/me")));
        // No route is set in this test: the fake server itself answers a call without a token with
        // 401.
        QCOMPARE(out.result, QStringLiteral("badResponse"));
        QCOMPARE(out.failure->response()->statusCode, 401);
        QVERIFY(m_fake->lastRequest().header("authorization").isEmpty());
        // Despite the 401 there is nothing to report, because the client has no account whose key
        // it could pass on.
        QVERIFY(m_reported.isEmpty());

        // Its own Authorization header (the sign-in's reading of the user) goes out as given.
        run(anonymous.get(QStringLiteral("/api/auth/me"), {}, {HttpHeaders{{"Authorization", "Bearer x"}}}));
        QCOMPARE(m_fake->lastRequest().header("authorization"), QByteArray("Bearer x"));
    }

    void operationsSendTheirMethodQueryAndBody() {
        // The same path is routed for all four methods, so the recorded method has to be compared
        // below: the answer alone would not show a mix-up.
        for (const QByteArray method : {"GET", "POST", "PUT", "DELETE"}) {
            m_fake->route(method, "/api/order", [](const FakeRequest &) { return FakeReply::success(); });
        }
        auto api = m_registry->clientFor(kAccount);
        const QJsonObject body{{"order_id", "o-1"}, {"lines", QJsonArray{1, 2}}};

        run(api->get(QStringLiteral("/api/order"), {{"page", 2}}, {HttpHeaders{{"X-Extra", "1"}}}));
        FakeRequest seen = m_fake->lastRequest();
        // The whole target is compared, which proves that the number 2 is written as "2" and that
        // no further parameter was added.
        QCOMPARE(seen.target, QByteArray("/api/order?page=2"));
        QCOMPARE(seen.header("x-extra"), QByteArray("1"));
        QCOMPARE(seen.header("accept"), QByteArray("application/json"));

        run(api->post(QStringLiteral("/api/order"), body, {{"draft", true}}));
        seen = m_fake->lastRequest();
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.jsonObject(), body);
        // A boolean in the query goes out as the word true.
        QCOMPARE(seen.queryValue("draft"), QStringLiteral("true"));
        QCOMPARE(seen.header("content-type"), QByteArray("application/json"));

        run(api->put(QStringLiteral("/api/order"), body));
        QCOMPARE(m_fake->lastRequest().method, QByteArray("PUT"));
        QCOMPARE(m_fake->lastRequest().jsonObject(), body);

        run(api->del(QStringLiteral("/api/order"), {{"order_id", "o 1"}}));
        seen = m_fake->lastRequest();
        QCOMPARE(seen.method, QByteArray("DELETE"));
        // The value has a space, so it must be encoded in the URL and come back unchanged after
        // decoding.
        QCOMPARE(seen.queryValue("order_id"), QStringLiteral("o 1"));
        QVERIFY(seen.body.isEmpty());
    }

    // A cached client keeps up with its account's session: the token of the session as it is
    // now goes out with each request; only a new sign-in gives a new client.
    void clientFollowsTheAccountsSession() {
        m_fake->route("GET", "/api/order", [](const FakeRequest &) { return FakeReply::success(); });
        const auto client = m_registry->clientFor(kAccount);
        run(client->get(QStringLiteral("/api/order")));
        QCOMPARE(m_fake->lastRequest().bearerToken(), QStringLiteral("tok-u1"));

        // Both calls change the stored session of the account without a new sign-in. The cached
        // client must stay the same object and still send the new token, so it cannot keep a token
        // of its own.
        runTask(m_sessions->updateAccountTokens(kAccount, QStringLiteral("tok-2"), QStringLiteral("ref-2")));
        runTask(m_sessions->saveAccountConfig(kAccount, {.locationId = 5, .locationName = QStringLiteral("Quận 1")}));
        QCOMPARE(m_registry->clientFor(kAccount), client);
        run(client->get(QStringLiteral("/api/order")));
        QCOMPARE(m_fake->lastRequest().bearerToken(), QStringLiteral("tok-2"));

        // A new sign-in starts a new line.
        m_sessions->setSession(AccountSession(m_sessions->getSession(kAccount)->config(), QStringLiteral("tok-3"),
                                              QStringLiteral("ref-3")));
        // Setting a whole new session counts as a sign-in, even for the same account and
        // configuration, so the cached client no longer fits and another one is made.
        const auto fresh = m_registry->clientFor(kAccount);
        QVERIFY(fresh != client);
        run(fresh->get(QStringLiteral("/api/order")));
        QCOMPARE(m_fake->lastRequest().bearerToken(), QStringLiteral("tok-3"));

        m_registry->remove(kAccount);
        // The session is still there after the removal, so a client is made again. As fresh is
        // still held, its address cannot be reused and comparing the pointers is meaningful.
        QVERIFY(m_registry->clientFor(kAccount) != fresh);

        // QFAIL is reached only if nothing is thrown. The message has to name the account key.
        try {
            m_registry->clientFor(QStringLiteral("nobody"));
            QFAIL("no session, no client");
        } catch (const StateError &e) {
            QCOMPARE(e.message(), QStringLiteral("No active session for account nobody"));
        }
    }

    // The registry entry follows the session manager entry and hands its clients the expiry
    // callback entry; the anonymous family gives one client per environment.
    void providerEntries() {
        // The container gets the same stores as init(), so its own session manager can find the
        // account saved there, and the same constants, so its clients reach the fake server.
        ProviderContainer container(
            {sharedPreferencesProvider.overrideWithValue(m_storage->prefs),
             secureStorageProvider.overrideWithValue(m_storage->secure),
             apiConstantsProvider.overrideWithValue(std::make_shared<ApiConstants>(m_settings.constants)),
             sessionExpiredCallbackProvider.overrideWithValue(
                 std::make_shared<SessionExpiredCallback>([this](const QString &key) { m_reported << key; }))});
        const auto registry = container.read(apiClientRegistryProvider);
        const auto manager = container.read(sessionManagerProvider);
        QCOMPARE(registry->sessionManager(), manager);
        // Loads the stored account into the container's manager; clientFor() below needs a session
        // for it and would throw without one.
        runTask(manager->initialize());

        m_fake->route("GET", "/api/order", [](const FakeRequest &) { return FakeReply::failure(401, "Unauthorized"); });
        QCOMPARE(run(registry->clientFor(kAccount)->get(QStringLiteral("/api/order"))).result,
                 QStringLiteral("badResponse"));
        // The 401 went from the container's registry through the overridden callback entry, not
        // through the registry built in init().
        QCOMPARE(m_reported, QStringList{kAccount});

        container.invalidate(sessionManagerProvider);
        // Dropping the manager has to rebuild the registry too, or it would go on working with
        // sessions nobody updates any more.
        QVERIFY(container.read(apiClientRegistryProvider) != registry);

        const auto production = container.read(haveroApiProvider(QStringLiteral("production")));
        // Reading the same environment twice gives the same client.
        QCOMPARE(container.read(haveroApiProvider(QStringLiteral("production"))), production);
        QCOMPARE(production->client().options().baseUrl, m_fake->baseUrl().toString());
        QVERIFY(!production->session());
        // The settings have no address for "test", so this client gets the default one and not the
        // fake server's. No request is sent with it.
        QCOMPARE(container.read(haveroApiProvider(QStringLiteral("test")))->client().options().baseUrl,
                 ApiConstants::defaultBaseUrl());
    }

    // Secrets in the written log: the sign-in's password and token, the bearer token.
    void logFileHoldsNoSecrets() {
        DemoCredentials credentials;
        // A known, distinctive password, so that finding it in the log can only mean that it
        // leaked from the sign-in.
        credentials.ownerPassword = QStringLiteral("owner-secret-pw");
        seedDemoCafe(m_fake->state(), credentials);
        HaveroApi anonymous(std::nullopt, QStringLiteral("production"), {}, m_settings);
        const Outcome login = run(
            anonymous.post(QStringLiteral("/api/auth/login"), QJsonObject{{"user_name", credentials.ownerUserName},
                                                                          {"password", credentials.ownerPassword},
                                                                          {"domain", "app"}}));
        QCOMPARE(login.result, QStringLiteral("answer"));
        const QJsonObject loginBody = login.response.data.toObject();
        // The token is taken from "data" if the reply has that member, otherwise from the top
        // level.
        const QString token =
            (loginBody.contains("data") ? loginBody.value("data").toObject() : loginBody).value("token").toString();
        // The search below needs a real token, since the empty string is contained in every text.
        QVERIFY(!token.isEmpty());

        // Gives the account the token the server has just issued, so the next request carries a
        // bearer token the server accepts and the log has to mask it.
        runTask(m_sessions->updateAccountTokens(kAccount, token, token));
        const Outcome me = run(m_registry->clientFor(kAccount)->get(QStringLiteral("/api/auth/me")));
        QCOMPARE(me.result, QStringLiteral("answer"));

        const QByteArray text = logText();
        QVERIFY(!text.contains(credentials.ownerPassword.toUtf8()));
        QVERIFY(!text.contains(token.toUtf8()));
        const QJsonArray records = logRecords();
        // Two calls with a request and an answer each, so the requests are at index 0 and 2.
        QCOMPARE(records.size(), 4);
        const QJsonObject request = records.at(0).toObject();
        // The user name stays readable, so the body was masked member by member and not left out.
        QCOMPARE(request.value("body").toObject().value("user_name").toString(), credentials.ownerUserName);
        QCOMPARE(request.value("body").toObject().value("password").toString(), QStringLiteral("[MASKED]"));
        QCOMPARE(records.at(2).toObject().value("headers").toObject().value("Authorization").toString(),
                 QStringLiteral("[MASKED]"));
    }
};

QEV_TEST_CLASS(HaveroApiTest)
#include "test_havero_api.moc"
