/*
 * Tests the fake HTTP server itself with a real network client: routing, injected faults, captured
 * requests and connection handling. Each test gets a new server with two routes, a ping without
 * side effects and a commit that adds one to m_commits, so a test can tell whether a handler ran
 * even when the client got no reply. A test arms a fault, sends requests, and then compares what
 * the client saw with the commit counter, the fault hits and the captured requests. Faults are
 * matched by method and path and must be armed before the request is sent.
 */
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "http_exchange.h"
#include "test_registry.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace qev;

using namespace httpexchange;

namespace {

// Lets a data row name its fault as plain text, so FakeFault never has to be a column type.
FakeFault faultNamed(const QString &name) {
    if (name == "status") return FakeFault::status(422, "{\"success\":false,\"message\":\"Bad\"}");
    if (name == "text") return FakeFault::plainText(503, "Service down");
    if (name == "invalid json") return FakeFault::invalidJson();
    if (name == "truncated json") return FakeFault::truncatedJson();
    if (name == "401") return FakeFault::unauthorizedStatus();
    if (name == "code") return FakeFault::unauthorizedCode();
    if (name == "message") return FakeFault::invalidTokenMessage();
    // qFatal ends the program, so a mistyped row name cannot pass unnoticed and no return is
    // needed after it.
    qFatal("unknown fault %s", qPrintable(name));
}

} // namespace

class FakeBackOfficeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeBackOffice> m_fake;
    std::unique_ptr<QNetworkAccessManager> m_nam;
    // Counts runs of the commit handler, not requests: a request whose fault replaces the handler
    // leaves it unchanged.
    int m_commits = 0;

private Q_SLOTS:
    // The routes are added when the server is already listening; that works because no client
    // exists until the test body sends something.
    void init() {
        m_fake = std::make_unique<FakeBackOffice>();
        QVERIFY2(m_fake->listen(), qPrintable(m_fake->errorString()));
        QVERIFY(m_fake->port() != 0);
        m_nam = std::make_unique<QNetworkAccessManager>();
        m_commits = 0;
        m_fake->route("GET", "/test/ping", [](const FakeRequest &) {
            return FakeReply::success(QJsonObject{{"pong", true}});
        });
        // The handler writes to this test object through the captured pointer, so the server must
        // not outlive it; cleanup sees to that. The reply carries the count after the increment, 1
        // for the first run.
        m_fake->route("POST", "/test/commit", [this](const FakeRequest &) {
            m_commits += 1;
            return FakeReply::success(QJsonObject{{"commits", m_commits}});
        });
    }

    // Also runs after the test that destroys the server itself; resetting an empty pointer does
    // nothing.
    void cleanup() {
        m_nam.reset();
        m_fake.reset();
    }

    void unknownRouteAnswers404Json() {
        const HttpOutcome out = get(*m_nam, *m_fake, "/api/nothing-here");
        QCOMPARE(out.status, 404);
        QCOMPARE(out.object().value("success"), QJsonValue(false));
        // The message names the path, so a mistyped route in a test can be recognised from the
        // reply.
        QVERIFY(out.object().value("message").toString().contains("/api/nothing-here"));
    }

    void faultRepliesReachTheClient_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("transportError"); // the client sees a failure without a full reply
        QTest::addColumn<QByteArray>("body");     // exact body, or empty to skip the check
        QTest::addColumn<bool>("bodyIsJson");

        QTest::newRow("status and JSON body")
            << "status" << 422 << false << QByteArray("{\"success\":false,\"message\":\"Bad\"}") << true;
        QTest::newRow("plain text") << "text" << 503 << false << QByteArray("Service down") << false;
        QTest::newRow("invalid JSON") << "invalid json" << 200 << false << QByteArray() << false;
        // The status is 200 although the transfer fails: the headers arrive whole, and the
        // connection then closes before the body is complete. The invalid JSON row differs in that
        // its reply is complete and only the text is wrong.
        QTest::newRow("truncated JSON") << "truncated json" << 200 << true << QByteArray() << false;
        // An ended session can be reported in three ways, and two of them come with status 200, so
        // a client cannot rely on the status alone.
        QTest::newRow("session: 401") << "401" << 401 << false << QByteArray() << true;
        QTest::newRow("session: code UNAUTHORIZED") << "code" << 200 << false << QByteArray() << true;
        QTest::newRow("session: invalid token message") << "message" << 200 << false << QByteArray() << true;
    }

    void faultRepliesReachTheClient() {
        QFETCH(QString, fault);
        QFETCH(int, status);
        QFETCH(bool, transportError);
        QFETCH(QByteArray, body);
        QFETCH(bool, bodyIsJson);

        // Without a count, failNext covers a single request.
        m_fake->failNext("GET", "/test/ping", faultNamed(fault));
        const HttpOutcome out = get(*m_nam, *m_fake, "/test/ping");
        QCOMPARE(out.status, status);
        // Qt reports statuses from 400 up as network errors even when the reply arrived in full,
        // so such rows expect some error, while a status of 200 with a complete body must give
        // none.
        if (transportError) QCOMPARE(out.error, QNetworkReply::RemoteHostClosedError);
        else if (status >= 400) QVERIFY(out.error != QNetworkReply::NoError);
        else QCOMPARE(out.error, QNetworkReply::NoError);
        if (!body.isEmpty()) QCOMPARE(out.body, body);
        // An undefined json marks a body that did not parse, so this one line checks rows of both
        // kinds.
        QCOMPARE(!out.json.isUndefined(), bodyIsJson);
        if (fault == "code") QCOMPARE(out.object().value("code"), QJsonValue("UNAUTHORIZED"));
        if (fault == "message") QVERIFY(out.object().value("message").toString().toLower().contains("invalid token"));

        // A one-shot fault is spent: the route answers again.
        const HttpOutcome next = get(*m_nam, *m_fake, "/test/ping");
        QCOMPARE(next.status, 200);
        QCOMPARE(next.object().value("data").toObject().value("pong"), QJsonValue(true));
        // Still 1 after two requests: the second was answered by the route, and the count outlives
        // the spent fault.
        QCOMPARE(m_fake->faultHits("GET", "/test/ping"), 1);
    }

    void faultsAreCountedPersistentAndMatchedByPattern() {
        // One fault with a count of 2 is shared by everything it matches: the GET and the POST
        // below use it up together, and the third request reaches its route.
        m_fake->failNext("*", "/test/*", FakeFault::plainText(500, "first"), 2);
        QCOMPARE(get(*m_nam, *m_fake, "/test/ping").body, QByteArray("first"));
        QCOMPARE(send(*m_nam, "POST", request(*m_fake, "/test/commit"), "{}").body, QByteArray("first"));
        QCOMPARE(get(*m_nam, *m_fake, "/test/ping").status, 200);
        // The POST was answered by the fault in place of the route, so nothing was committed.
        QCOMPARE(m_commits, 0);

        m_fake->failAlways("GET", "/test/ping", FakeFault::plainText(500, "always"));
        for (int i = 0; i < 3; ++i) QCOMPARE(get(*m_nam, *m_fake, "/test/ping").body, QByteArray("always"));
        // Hits are kept per method and pattern as they were armed. The three new hits count for
        // the exact path only, and the wildcard entry stays at 2.
        QCOMPARE(m_fake->faultHits("GET", "/test/ping"), 3);
        QCOMPARE(m_fake->faultHits("*", "/test/*"), 2);
        // Other methods and paths are untouched.
        QCOMPARE(send(*m_nam, "POST", request(*m_fake, "/test/commit"), "{}").status, 200);

        m_fake->clearFaults();
        QCOMPARE(get(*m_nam, *m_fake, "/test/ping").status, 200);
    }

    // A stalled request is accepted but not answered, so only the client's own timeout of 150 ms
    // ends it. Status 0 means that no status line arrived.
    void stallMakesATransferTimeoutFail() {
        m_fake->failNext("GET", "/test/ping", FakeFault::stall());
        QNetworkRequest r = request(*m_fake, "/test/ping");
        r.setTransferTimeout(150);
        const HttpOutcome out = send(*m_nam, "GET", r);
        // Either error code is accepted for a transfer timeout.
        QVERIFY(out.error == QNetworkReply::OperationCanceledError || out.error == QNetworkReply::TimeoutError);
        QCOMPARE(out.status, 0);
        // The client gave up and closed; the stalled request is gone with its connection.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->stalledCount(), 0, 5000);
    }

    void releasedStallIsAnsweredByTheRoute() {
        m_fake->failNext("POST", "/test/commit", FakeFault::stall());
        // Posted directly, since send would wait for an outcome that cannot come while the request
        // is stalled.
        QNetworkReply *reply = m_nam->post(request(*m_fake, "/test/commit"), QByteArray("{}"));
        // Waits until the server holds the request; releasing earlier would find nothing to
        // release.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->stalledCount(), 1, 5000);
        QCOMPARE(m_commits, 0);
        QVERIFY(!reply->isFinished());
        // Releasing hands the request to its normal route, so the commit happens now and only
        // once.
        m_fake->releaseStalled();
        const HttpOutcome out = testsupport::runTask(finish(reply), 5000);
        QCOMPARE(out.status, 200);
        QCOMPARE(m_commits, 1);
    }

    void destroyingTheServerEndsAStall() {
        m_fake->failNext("GET", "/test/ping", FakeFault::stall());
        QNetworkReply *reply = m_nam->get(request(*m_fake, "/test/ping"));
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->stalledCount(), 1, 5000);
        // The reply belongs to the client and survives the server, so it can still be awaited; it
        // must end with an error rather than hang.
        m_fake.reset();
        const HttpOutcome out = testsupport::runTask(finish(reply), 5000);
        QVERIFY(out.error != QNetworkReply::NoError);
    }

    // The client sends a request again by itself when the connection closes before any reply
    // byte; a dropped connection is seen only when every attempt is dropped.
    void droppedConnectionFailsWithoutRunningTheRoute() {
        m_fake->failAlways("POST", "/test/commit", FakeFault::drop());
        const HttpOutcome out = send(*m_nam, "POST", request(*m_fake, "/test/commit"), "{}");
        QCOMPARE(out.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(out.status, 0);
        QCOMPARE(m_commits, 0);
        // How often the client tries again is not fixed here, so the test asks for at least one
        // hit and then for as many captured requests as hits. Dropped requests are therefore
        // captured too.
        QVERIFY(m_fake->faultHits("POST", "/test/commit") >= 1);
        QCOMPARE(m_fake->requestsTo("POST", "/test/commit").size(), m_fake->faultHits("POST", "/test/commit"));
    }

    void oneDroppedConnectionIsRetriedByTheClient() {
        m_fake->failNext("POST", "/test/commit", FakeFault::drop());
        const HttpOutcome out = send(*m_nam, "POST", request(*m_fake, "/test/commit"), "{}");
        QCOMPARE(out.status, 200);
        QCOMPARE(m_commits, 1);
        // The first attempt is captured and dropped before the route, the second is served: two
        // requests, one commit.
        QCOMPARE(m_fake->requestsTo("POST", "/test/commit").size(), 2);
    }

    // Here the handler runs first and the connection closes afterwards, so the client sees the
    // same error as with a plain drop although the state has changed. Each resend by the client
    // commits again, which is why the count is compared with the hits and not with 1.
    void dropAfterCommitChangesStateWithoutAReply() {
        m_fake->failAlways("POST", "/test/commit", FakeFault::dropAfterCommit());
        const HttpOutcome out = send(*m_nam, "POST", request(*m_fake, "/test/commit"), "{}");
        QCOMPARE(out.error, QNetworkReply::RemoteHostClosedError);
        QCOMPARE(out.status, 0);
        QVERIFY(m_commits >= 1);
        QCOMPARE(m_commits, m_fake->faultHits("POST", "/test/commit"));
    }

    void capturesQueryHeadersAndJsonBody() {
        // The spy has to be connected before the request, or the signal would be missed.
        QSignalSpy received(m_fake.get(), &FakeBackOffice::requestReceived);
        QUrl url = m_fake->url("/test/commit");
        QUrlQuery query;
        query.addQueryItem("locationId", "101");
        // The value holds both query delimiters, a percent sign and accented letters, so it comes
        // back intact only if it is encoded on sending and decoded once on capture.
        query.addQueryItem("q", "cà phê & trà = 100%");
        url.setQuery(query);
        QNetworkRequest r(url);
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        r.setRawHeader("X-Trace-Id", "abc-123");
        r.setRawHeader("Authorization", "Bearer tok-1");
        const QJsonObject body{{"name", "Bạc xỉu"}, {"price", 29000}, {"tags", QJsonArray{"hot"}}};
        QCOMPARE(send(*m_nam, "POST", r, QJsonDocument(body).toJson()).status, 200);

        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("POST"));
        QCOMPARE(received.at(0).at(1).toString(), QString("/test/commit"));
        const FakeRequest seen = m_fake->lastRequest();
        QCOMPARE(seen.method, QByteArray("POST"));
        QCOMPARE(seen.path, QString("/test/commit"));
        QCOMPARE(seen.queryValue("locationId"), QString("101"));
        QCOMPARE(seen.queryValue("q"), QString("cà phê & trà = 100%"));
        QVERIFY(!seen.hasQuery("missing"));
        // Names are stored in lower case, so a direct lookup in headers needs the lower-case form;
        // header() takes a name in any case.
        QCOMPARE(seen.headers.value("x-trace-id"), QByteArray("abc-123"));
        QCOMPARE(seen.header("X-TRACE-ID"), QByteArray("abc-123"));
        // The "Bearer " prefix is removed; only the token itself is returned.
        QCOMPARE(seen.bearerToken(), QString("tok-1"));
        QVERIFY(seen.isJson());
        // Compares parsed objects, so the indentation that toJson adds makes no difference.
        QCOMPARE(seen.jsonObject(), body);

        QCOMPARE(m_fake->requests().size(), 1);
        QCOMPARE(m_fake->requestsTo("POST", "/test/commit").size(), 1);
        QCOMPARE(m_fake->requestsTo("GET", "/test/commit").size(), 0);
        m_fake->clearRequests();
        QVERIFY(m_fake->requests().isEmpty());
        // With nothing captured, lastRequest still returns a request, recognisable by sequence 0.
        QCOMPARE(m_fake->lastRequest().sequence, 0);
    }

    // isJson depends on whether the body parses, not on the content type: this request claims JSON
    // and is still not JSON. The bytes stay available for a test to inspect.
    void nonJsonBodyIsKeptRaw() {
        QNetworkRequest r = request(*m_fake, "/test/commit");
        r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
        send(*m_nam, "POST", r, "{not json");
        QCOMPARE(m_fake->lastRequest().body, QByteArray("{not json"));
        QVERIFY(!m_fake->lastRequest().isJson());
    }

    void capturesMultipartParts() {
        auto *multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart field;
        field.setHeader(QNetworkRequest::ContentDispositionHeader, QVariant("form-data; name=\"locationId\""));
        field.setBody("101");
        multi->append(field);
        QByteArray image;
        // 3000 bytes run through 0 to 255 eleven times and then up to 183. Line breaks and zero
        // bytes inside the data must not end the part early or be altered.
        for (int i = 0; i < 3000; ++i) image.append(char(i % 256)); // every byte value, CR and LF too
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentTypeHeader, QVariant("image/png"));
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QVariant("form-data; name=\"logo\"; filename=\"logo quán.png\""));
        file.setBody(image);
        multi->append(file);

        QNetworkReply *reply = m_nam->post(QNetworkRequest(m_fake->url("/test/commit")), multi);
        // The upload reads from the multipart object while the request runs, so it has to live as
        // long as the reply; as its child it is deleted with it.
        multi->setParent(reply);
        QCOMPARE(testsupport::runTask(finish(reply), 10000).status, 200);

        const FakeRequest seen = m_fake->lastRequest();
        QCOMPARE(seen.parts.size(), 2);
        QVERIFY(seen.part("locationId"));
        QCOMPARE(seen.part("locationId")->data, QByteArray("101"));
        // A plain form field has no file name, which is how it can be told from an upload.
        QVERIFY(seen.part("locationId")->fileName.isEmpty());
        const FakeMultipartPart *logo = seen.part("logo");
        // part() gives a pointer, checked here before the lines below use it.
        QVERIFY(logo);
        QCOMPARE(logo->fileName, QString("logo quán.png"));
        QCOMPARE(logo->contentType, QByteArray("image/png"));
        QCOMPARE(logo->data, image);
        QVERIFY(!seen.isJson());
    }

    void prefixRoutesGetDecodedSegments() {
        m_fake->routePrefix("GET", "/api/item/", [](const FakeRequest &r) {
            return FakeReply::json(QJsonObject{{"route", "item"}, {"rest", QJsonArray::fromStringList(r.rest)}});
        });
        // A path under this prefix also matches the shorter one above; the test expects the longer
        // prefix to win.
        m_fake->routePrefix("GET", "/api/item/special/", [](const FakeRequest &r) {
            return FakeReply::json(QJsonObject{{"route", "special"}, {"rest", QJsonArray::fromStringList(r.rest)}});
        });
        // The id contains a space, a slash, a question mark and a hash, each of which would split
        // or cut the URL if sent unencoded.
        const QString id = "SP 01/Trà sữa?#";
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(id));
        HttpOutcome out = get(*m_nam, *m_fake, "/api/item/" + encoded + "/image");
        QCOMPARE(out.status, 200);
        QCOMPARE(out.object().value("route"), QJsonValue("item"));
        // The encoded slash stays inside one segment: rest holds the decoded id and "image", what
        // follows the prefix, while segments also lists "api" and "item". The extra parentheses
        // keep the commas in the braces from splitting the macro arguments.
        QCOMPARE(out.object().value("rest").toArray(), (QJsonArray{id, "image"}));
        QCOMPARE(m_fake->lastRequest().segments, (QStringList{"api", "item", id, "image"}));
        // Unlike the segments, path keeps its percent-encoding.
        QCOMPARE(m_fake->lastRequest().path, "/api/item/" + encoded + "/image");

        out = get(*m_nam, *m_fake, "/api/item/special/42");
        QCOMPARE(out.object().value("route"), QJsonValue("special"));
        QCOMPARE(out.object().value("rest").toArray(), (QJsonArray{"42"}));

        // Both requests match, so the star also covers several segments, as in "special/42".
        QCOMPARE(m_fake->requestsTo("GET", "/api/item/*").size(), 2);
        // A prefix route does not answer another method.
        QCOMPARE(send(*m_nam, "DELETE", request(*m_fake, "/api/item/1")).status, 404);
    }

    void keepAliveServesManyRequestsInTurn() {
        // Several requests at once share the client's few connections.
        QList<QNetworkReply *> replies;
        // All twelve are queued before any is awaited. Qt opens up to six connections per host by
        // default, so they cannot each have their own at the same time.
        for (int i = 0; i < 12; ++i) replies.append(m_nam->post(request(*m_fake, "/test/commit"), QByteArray("{}")));
        // Awaiting one reply lets the others progress too, so later ones may have finished before
        // their turn.
        for (QNetworkReply *reply : replies) QCOMPARE(testsupport::runTask(finish(reply), 10000).status, 200);
        // Exactly twelve: no request was lost and none ran twice.
        QCOMPARE(m_commits, 12);
    }
};

QEV_TEST_CLASS(FakeBackOfficeTest)
#include "test_fake_back_office.moc"
