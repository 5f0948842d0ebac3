/*
 * Exercises the HTTP client end to end against a fake back office that listens on loopback,
 * checking both what the caller gets back and what the server saw. Before each test or data row a
 * new server and client are set up, and the client is released before the server. A test installs
 * a route or arms a fault, sends a request through run(), which turns a thrown ApiFailure into
 * plain fields, and compares those fields. Where the wire format matters, it then reads the
 * recorded request from the fake. Two kinds of test build clients of their own: those needing a
 * short time-out and those needing another base URL.
 */
#include "app_exception_kind.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_interceptor.h"
#include "core/network/api_path.h"
#include "core/network/http_client.h"
#include "core/network/transport_failure_mapping.h"
#include "run_task.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

using namespace qev;

using namespace std::chrono_literals;

namespace {
// What became of a request: "answer" or the failure type, and the kind the standard mapping
// gives, with its message and code.
struct Outcome {
    QString result;
    // Filled only when the request was answered. A refusal's response is reached through
    // failure->response() instead.
    ApiResponse response;
    // Set only when send() threw an ApiFailure, so check result before dereferencing it.
    std::optional<ApiFailure> failure;
    QString kind;
    QString message;
    QString code;
};

// Takes the request by value, so a test can send the same one again after changing a field. Only
// ApiFailure is caught; another exception passes through to the test.
Outcome run(HttpClient &client, ApiRequest request) {
    Outcome out;
    try {
        out.response = testsupport::runTask(client.send(std::move(request)));
        out.result = QStringLiteral("answer");
    } catch (const ApiFailure &failure) {
        out.failure = failure;
        out.result = apiFailureTypeName(failure.type());
        const auto mapped = mapTransportFailure(failure);
        out.kind = appExceptionKind(*mapped);
        out.message = mapped->message();
        // A mapped exception without a code gives an empty string, which is what the dropped
        // connection row expects.
        out.code = mapped->code().value_or(QString());
    }
    return out;
}

// Sets no method: the tests rely on ApiRequest's default reaching routes registered under GET.
ApiRequest get(const QString &path) {
    ApiRequest r;
    r.path = path;
    return r;
}

// Records the calls it sees; optionally refuses answers.
struct Recorder : ApiInterceptor {
    // Keeps a reference to the caller's list, so that several recorders write into one sequence
    // and their relative order shows. The list must outlive the requests sent through the client
    // that holds the recorder.
    Recorder(QString name, QStringList &calls, bool refuse = false)
        : name(std::move(name)), calls(calls), refuse(refuse) {}
    void onRequest(ApiRequest &) override { calls << name + QStringLiteral(":request"); }
    std::optional<ApiFailure> onResponse(ApiResponse &response) override {
        calls << name + QStringLiteral(":response");
        if (!refuse) return std::nullopt;
        // Carries the response along, as a badResponse failure from the server does, so that a
        // caller can still look at what was refused.
        return ApiFailure(ApiFailureType::BadResponse, response.request, QStringLiteral("refused"), response);
    }
    void onError(const ApiFailure &) override { calls << name + QStringLiteral(":error"); }
    QString name;
    QStringList &calls;
    bool refuse;
};
} // namespace

// Makes the type known to Qt's meta-type system, through which QTest carries the reply column from
// the data table to QFETCH.
Q_DECLARE_METATYPE(FakeReply)

class HttpClientTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_fake;
    std::shared_ptr<HttpClient> m_client;

    // Time-outs short enough for a test to wait for them, long enough for a loaded machine.
    std::shared_ptr<HttpClient> clientFor(const QString &baseUrl, std::chrono::milliseconds connectTimeout = 5s,
                                          std::chrono::milliseconds receiveTimeout = 5s) {
        HttpClientOptions options;
        options.baseUrl = baseUrl;
        options.connectTimeout = connectTimeout;
        options.receiveTimeout = receiveTimeout;
        // Defaults for requests that name no headers of their own. The DELETE test expects both to
        // arrive even without a body, and the upload test expects the content type to give way to
        // the multipart one.
        options.headers = HttpHeaders{{"Content-Type", "application/json"}, {"Accept", "application/json"}};
        return HttpClient::create(std::move(options));
    }

private Q_SLOTS:
    // QTest calls this before each test function and again before each data row, so armed faults,
    // extra routes, interceptors and recorded requests never carry over. The server listens first
    // because the client is given its base URL as finished text.
    void init() {
        m_fake = std::make_unique<FakeBackOffice>();
        QVERIFY(m_fake->listen());
        m_fake->route("GET", "/api/thing", [](const FakeRequest &) {
            return FakeReply::success(QJsonObject{{"id", "7"}});
        });
        m_client = clientFor(m_fake->baseUrl().toString());
    }

    // The client goes first, while the server it talks to still exists. Resetting it is harmless
    // when the test has already dropped it.
    void cleanup() {
        m_client.reset();
        m_fake.reset();
    }

    // Each column's name and type must match a QFETCH in faultsMapToKinds. Kind, message and code
    // come from the standard mapping, so they stay empty for a row that ends in an answer.
    void faultsMapToKinds_data() {
        QTest::addColumn<bool>("faulty");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");

        QTest::newRow("answer") << false << FakeFault() << "answer"
                                << ""
                                << ""
                                << "";
        // The mapping's fixed text wins over the server's: "no row" in the body still gives "Not
        // found". The 400 and 500 rows do the opposite, passing the server's message on and using
        // the status number as the code.
        QTest::newRow("404") << true << FakeFault::status(404, "{\"message\":\"no row\"}") << "badResponse"
                             << "NotFound"
                             << "Not found"
                             << "NOT_FOUND";
        QTest::newRow("401") << true << FakeFault::unauthorizedStatus() << "badResponse"
                             << "Unauthorized"
                             << "Unauthorized"
                             << "UNAUTHORIZED";
        QTest::newRow("400") << true << FakeFault::status(400, "{\"message\":\"name missing\"}") << "badResponse"
                             << "Server"
                             << "name missing"
                             << "400";
        QTest::newRow("500") << true << FakeFault::status(500, "{\"message\":\"DB down\"}") << "badResponse"
                             << "Server"
                             << "DB down"
                             << "500";
        // A body that is not JSON offers no message field, so the fallback text is expected and
        // the HTML never reaches the message.
        QTest::newRow("502 html page") << true << FakeFault::plainText(502, "<html>Bad gateway</html>") << "badResponse"
                                       << "Server"
                                       << "Server error"
                                       << "502";
        QTest::newRow("stall past the receive time-out") << true << FakeFault::stall() << "receiveTimeout"
                                                         << "Timeout"
                                                         << "Request timeout"
                                                         << "TIMEOUT";
        QTest::newRow("dropped connection") << true << FakeFault::drop() << "connectionError"
                                            << "Network"
                                            << "No internet connection"
                                            << "";
        // A body cut off in transit counts as a lost connection, unlike the broken JSON in
        // bodiesDecodeToWhatTheyAre, which arrives whole and is an answer.
        QTest::newRow("truncated body") << true << FakeFault::truncatedJson() << "connectionError"
                                        << "Network"
                                        << "No internet connection"
                                        << "";
    }

    void faultsMapToKinds() {
        QFETCH(bool, faulty);
        QFETCH(FakeFault, fault);
        QFETCH(QString, result);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, code);
        // Armed for good: the network layer quietly resends once after an early drop.
        if (faulty) m_fake->failAlways("GET", "/api/thing", fault);

        // The stall is waited out with a short receive time-out instead of 30 s.
        const auto client = fault.kind == FakeFault::Kind::Stall ? clientFor(m_fake->baseUrl().toString(), 5s, 300ms)
                                                                 : m_client;
        const Outcome out = run(*client, get("/api/thing"));
        // Compared first, since QCOMPARE leaves the function on a mismatch and the later checks
        // read fields that only a certain result fills.
        QCOMPARE(out.result, result);
        QCOMPARE(out.kind, kind);
        QCOMPARE(out.message, message);
        QCOMPARE(out.code, code);
        if (result == QLatin1String("answer")) {
            QCOMPARE(out.response.statusCode, 200);
            // There are two layers here: the decoded body is the success envelope, and the route's
            // object sits under its "data" key.
            QCOMPARE(out.response.data.toObject().value("data").toObject().value("id").toString(), QStringLiteral("7"));
        }
        if (result == QLatin1String("badResponse")) {
            // Guards the dereferences below: a badResponse must carry the response it was made
            // from.
            QVERIFY(out.failure->response());
            // Numeric codes must equal the status: "500" gives 500 on both sides. A worded code
            // such as "NOT_FOUND" converts to 0, so the status is compared with itself and the row
            // rests on kind, message and code.
            QCOMPARE(out.failure->response()->statusCode,
                     code.toInt() ? code.toInt() : out.failure->response()->statusCode);
        }
    }

    // Bodies that are not JSON objects reach the caller as what they are.
    void bodiesDecodeToWhatTheyAre_data() {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QJsonValue>("data");
        QTest::newRow("json list") << FakeReply::json(QJsonArray{1, 2}) << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("json text") << FakeReply::json(QStringLiteral("ok")) << QJsonValue("ok");
        QTest::newRow("json number") << FakeReply::json(42) << QJsonValue(42);
        QTest::newRow("plain text") << FakeReply::text("hello") << QJsonValue("hello");
        // Malformed JSON is not an error even when declared as application/json: the caller gets
        // the raw text as a string value.
        QTest::newRow("broken json") << FakeReply::raw(200, "{\"a\":", "application/json") << QJsonValue("{\"a\":");
        // An empty body becomes a null value, not an empty string or object.
        QTest::newRow("empty") << FakeReply::raw(200, "", "application/json") << QJsonValue();
    }

    void bodiesDecodeToWhatTheyAre() {
        QFETCH(FakeReply, reply);
        QFETCH(QJsonValue, data);
        // The reply is captured by value because the route stays installed until cleanup, after
        // this function's locals are gone.
        m_fake->route("GET", "/api/body", [reply](const FakeRequest &) { return reply; });
        const Outcome out = run(*m_client, get("/api/body"));
        QCOMPARE(out.result, QStringLiteral("answer"));
        QCOMPARE(out.response.data, data);
    }

    // A large answer's row list is left undecoded when the request asks so, and only then; a
    // refusal's body is decoded whole whatever the request asked.
    void largeRowListsLeftForTheCaller_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("left");
        QTest::newRow("an answer, asked") << 200 << true << true;
        QTest::newRow("an answer, not asked") << 200 << false << false;
        QTest::newRow("a refusal, asked") << 500 << true << false;
    }
    void largeRowListsLeftForTheCaller() {
        QFETCH(int, status);
        QFETCH(bool, asked);
        QFETCH(bool, left);
        QJsonArray rows;
        // The notes alone come to 3000 × 100 = 300,000 characters, which makes the answer large
        // enough for its list to be left undecoded. The numbered codes make every row different,
        // so a lost or reordered row would show.
        for (int i = 0; i < 3000; ++i)
            rows.append(QJsonObject{{"code", QStringLiteral("HD%1").arg(i)}, {"note", QString(100, QLatin1Char('x'))}});
        const QJsonObject body{{"success", status == 200}, {"message", "m"}, {"data", rows}};
        m_fake->route("GET", "/api/rows",
                      [body, status](const FakeRequest &) { return FakeReply::json(body, status); });
        ApiRequest request = get("/api/rows");
        request.rowsUndecoded = asked;
        const Outcome out = run(*m_client, request);
        QCOMPARE(out.result, QString(status == 200 ? "answer" : "badResponse"));
        // An answer and a refusal keep their response in different places; from here on both are
        // checked alike.
        const ApiResponse response = status == 200 ? out.response : *out.failure->response();
        QCOMPARE(response.undecodedRows.has_value(), left);
        // Fields beside the list are decoded in every case, whether or not the rows were left.
        QCOMPARE(response.data.toObject().value("message"), QJsonValue("m"));
        if (!left) {
            QCOMPARE(response.data.toObject(), body);
            return;
        }
        // The skipped list leaves an empty array in its place, so undecodedRows, not an empty
        // "data", tells the caller that rows are waiting.
        QCOMPARE(response.data.toObject().value("data"), QJsonValue(QJsonArray()));
        // The pair holds the start and the end, exclusive, of the list within rawBody. With 10 and
        // 25, for instance, mid() takes 15 bytes, 10 to 24. The slice includes the brackets, so it
        // parses as a document by itself.
        const QByteArray list = response.rawBody.mid(response.undecodedRows->first,
                                                     response.undecodedRows->second - response.undecodedRows->first);
        QCOMPARE(QJsonDocument::fromJson(list).array(), rows);
    }

    // Ids become one path segment whatever they hold; query values are encoded, lists repeat
    // their key; DELETE sends no body.
    void pathSegmentsQueryAndDelete() {
        m_fake->routePrefix("DELETE", "/api/item/", [](const FakeRequest &) { return FakeReply::success(); });
        // Holds the characters that would otherwise split or end a path: a slash, a question mark,
        // a hash and a bare percent sign. The closing dots are harmless here because they are only
        // part of the segment.
        const QString id = QStringLiteral("a/b c?d#e%f&..");
        ApiRequest request;
        request.method = "DELETE";
        // The id is encoded before it is joined to the path; encoding the joined path could not
        // tell the id's own slash from a separator.
        request.path = QStringLiteral("/api/item/") + encodePathSegment(id);
        request.queryParameters = QJsonObject{{"ids", QJsonArray{1, 2}}, {"q", "x&y=z+ é"}, {"on", true}};
        QCOMPARE(run(*m_client, request).result, QStringLiteral("answer"));

        const FakeRequest seen = m_fake->lastRequest();
        QCOMPARE(seen.method, QByteArray("DELETE"));
        QCOMPARE(seen.segments, (QStringList{"api", "item", id}));
        QVERIFY(seen.body.isEmpty());
        // The keys come out as ids, on, q although q was written before on, because QJsonObject
        // keeps its keys sorted. The boolean travels as the word "true".
        QCOMPARE(seen.query,
                 (QList<QPair<QString, QString>>{{"ids", "1"}, {"ids", "2"}, {"on", "true"}, {"q", "x&y=z+ é"}}));
        QCOMPARE(seen.header("content-type"), QByteArray("application/json"));
        QCOMPARE(seen.header("accept"), QByteArray("application/json"));

        // An id that is a dot segment would be resolved away by the network layer: refused.
        for (const QString &dots : {QStringLiteral(".."), QStringLiteral(".")}) {
            // Forgets the earlier DELETE, so the count of zero below proves that the refused
            // request never reached the server.
            m_fake->clearRequests();
            request.path = QStringLiteral("/api/item/") + encodePathSegment(dots);
            const Outcome refused = run(*m_client, request);
            QCOMPARE(refused.result, QStringLiteral("unknown"));
            QVERIFY(refused.message.startsWith(QStringLiteral("Invalid request path")));
            QCOMPARE(m_fake->requests().size(), 0);
        }
    }

    void multipartUpload() {
        m_fake->route("POST", "/api/upload", [](const FakeRequest &) { return FakeReply::success(); });
        ApiRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/api/upload");
        request.multipart.emplace();
        request.multipart->addField(QStringLiteral("location_id"), QStringLiteral("12"));
        // The length of 8 is given because the bytes contain a zero: without it QByteArray would
        // stop there and keep only the first 6. The quotes in the file name test that the part's
        // header survives them.
        request.multipart->addFile({QStringLiteral("file"), QStringLiteral("logo \"1\".png"), "image/png",
                                    QByteArray("\x89PNG\r\n\x00\x01", 8)});
        QCOMPARE(run(*m_client, request).result, QStringLiteral("answer"));

        const FakeRequest seen = m_fake->lastRequest();
        QVERIFY(seen.header("content-type").startsWith("multipart/form-data; boundary="));
        QCOMPARE(seen.parts.size(), 2);
        QCOMPARE(seen.part("location_id")->data, QByteArray("12"));
        QCOMPARE(seen.part("file")->contentType, QByteArray("image/png"));
        QCOMPARE(seen.part("file")->data, QByteArray("\x89PNG\r\n\x00\x01", 8));
        // Compared only up to the first quote mark, which leaves open how the quotes themselves
        // are carried.
        QVERIFY(seen.part("file")->fileName.startsWith(QStringLiteral("logo ")));
    }

    // Plain http leaves this computer never; https is never downgraded: a server that cannot
    // do TLS is a failure, not an answer.
    void onlyHttpsExceptLoopback() {
        // The temporary client lives until the end of the full expression, so it outlasts the
        // whole of run().
        const Outcome remote = run(*clientFor(QStringLiteral("http://bo.example.com")), get("/api/thing"));
        QCOMPARE(remote.result, QStringLiteral("unknown"));
        QVERIFY(remote.message.contains(QStringLiteral("https")));
        QCOMPARE(m_fake->requests().size(), 0);

        // The handshake never completes against a plain server; a short time-out ends it.
        const Outcome tls = run(*clientFor(QStringLiteral("https://127.0.0.1:%1").arg(m_fake->port()), 300ms),
                                get("/api/thing"));
        QVERIFY2(tls.result != QLatin1String("answer"), qPrintable(tls.result));
    }

    // Interceptors run in order; a response interceptor that refuses ends the request at once.
    void refusingResponseInterceptorEndsTheRequest() {
        QStringList calls;
        m_client->addInterceptor(std::make_shared<Recorder>("a", calls));
        m_client->addInterceptor(std::make_shared<Recorder>("b", calls, true));
        m_client->addInterceptor(std::make_shared<Recorder>("c", calls));
        const Outcome refused = run(*m_client, get("/api/thing"));
        QCOMPARE(refused.result, QStringLiteral("badResponse"));
        QCOMPARE(*refused.failure->message(), QStringLiteral("refused"));
        // The refusal by b keeps the response from c, and no recorder gets onError, not even a,
        // which had already let the response through.
        QCOMPARE(calls, (QStringList{"a:request", "b:request", "c:request", "a:response", "b:response"}));

        calls.clear();
        // An error status takes the other path: all three see onError and none sees onResponse, so
        // b's refusal plays no part.
        m_fake->failAlways("GET", "/api/thing", FakeFault::status(500));
        run(*m_client, get("/api/thing"));
        QCOMPARE(calls, (QStringList{"a:request", "b:request", "c:request", "a:error", "b:error", "c:error"}));
    }

    // Dropping the client while a request runs neither crashes nor leaves the request hanging.
    void droppingTheClientMidRequestIsSafe() {
        auto task = m_client->send(get("/api/thing"));
        // Gives up the test's own hold on the client before the task is waited for, so the task
        // itself must keep alive whatever it still needs. The request is expected to finish
        // normally, not to be cancelled.
        m_client.reset();
        const ApiResponse response = testsupport::runTask(std::move(task));
        QCOMPARE(response.statusCode, 200);
    }
};

QEV_TEST_CLASS(HttpClientTest)
#include "test_http_client.moc"
