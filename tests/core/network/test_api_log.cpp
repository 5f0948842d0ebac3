/*
 * Checks what ApiLogFiles and ApiLogger leave on disk for requests, replies and failures. The
 * tests open the log in a temporary folder under a manual clock, pass records to a logger and read
 * the files back, partly as raw bytes for layout and secrets, partly as parsed JSON for values.
 * The JSON log on disk is an array that is never closed, so records() supplies the bracket.
 * initialize() has to run before records are logged; where it fails, the records are dropped.
 */
#include "captured_stdout.h"
#include "core/network/api_log_files.h"
#include "core/network/api_logger.h"
#include "core/network/havero_api.h"
#include "core/utils/clock.h"
#include "core/utils/json_bytes.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

namespace {
// A file that cannot be opened reads as empty, so a missing log shows up as a failed comparison in
// the test and not as an error here.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The JSON log as an array, closed the way a reader closes it.
QJsonArray records(const QString &jsonPath) {
    QJsonParseError error{};
    // The bracket is added in memory only, since the file has to stay open for the next append.
    // Text that does not parse gives a warning and an empty array, which the callers' size checks
    // then catch.
    const QJsonDocument doc = QJsonDocument::fromJson(readAll(jsonPath) + "]", &error);
    if (error.error != QJsonParseError::NoError) qWarning() << "log does not parse:" << error.errorString();
    return doc.array();
}

// True when no group or other bit is set. The owner's own bits are not looked at, so this says
// nothing about whether the owner can read or write.
bool ownerOnly(const QString &path) {
    const auto p = QFile::permissions(path);
    return !(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
                  QFileDevice::ExeGroup | QFileDevice::ExeOther));
}

// Creates the file with one byte if it is missing, then sets its modification time. The content is
// written and closed first, because a later write would move the time again. A failing QVERIFY
// leaves only this helper: the test is marked failed but its next lines still run.
void setModified(const QString &path, const QDateTime &when) {
    QFile f(path);
    if (!f.exists()) {
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
    }
    // setFileTime needs an open file, and ReadWrite opens it without truncating what is there.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

// A request with secrets in four places: the URL's query, the query parameters, the headers and
// the body. Ordinary values such as lang, user_name and domain sit beside them, so a test can tell
// masking one member from dropping the whole part. The cookie reuses the access token's "abc", so
// one search covers both.
ApiRequest signInRequest() {
    ApiRequest r;
    r.method = "POST";
    r.path = QStringLiteral("/api/auth/login");
    r.url = QUrl(QStringLiteral("https://bo.example/api/auth/login?lang=vi&access_token=abc"));
    r.queryParameters = QJsonObject{{"lang", "vi"}, {"access_token", "abc"}};
    r.headers = HttpHeaders{
        {"Content-Type", "application/json"}, {"Authorization", "Bearer very-secret-token"}, {"Cookie", "sid=abc"}};
    r.json = QJsonObject{{"user_name", "cashier"}, {"password", "hunter2"}, {"domain", "shop"}};
    r.startedAt = std::chrono::steady_clock::now();
    return r;
}
} // namespace

class ApiLogTest : public QObject {
    Q_OBJECT
private:
    // Shared by the ApiLogFiles objects of a test, so advancing it moves the time for all of them
    // at once.
    std::shared_ptr<ManualClock> m_clock;
    QDateTime m_start;

private Q_SLOTS:
    // Qt Test calls this before each test function, so a clock advanced by one test does not carry
    // over to the next.
    void init() {
        // The expected texts derive from this moment: the date gives the file name
        // api_log_2024_05_01, and the milliseconds appear as .512 in the header and in the
        // timestamps. It is local time, so the expected strings hold in any time zone.
        m_start = QDateTime(QDate(2024, 5, 1), QTime(14, 3, 7, 512), Qt::LocalTime);
        m_clock = std::make_shared<ManualClock>(m_start);
    }

    void initializeCreatesThePrivateDayFiles() {
        QTemporaryDir tmp;
        // Neither data nor logs exists yet, so initialize() has to create both levels.
        const QString folder = tmp.filePath(QStringLiteral("data/logs"));
        ApiLogFiles files(folder, m_clock);
        // The capture has to start before initialize(), whose three printed lines are compared
        // below.
        testsupport::CapturedStdout out;
        files.initialize();
        QVERIFY(files.isInitialized());
        QCOMPARE(out.lines(), (QStringList{QStringLiteral("📝 API Logger initialized:"),
                                           QStringLiteral("   Text: ") + files.textFilePath(),
                                           QStringLiteral("   JSON: ") + files.jsonFilePath()}));
        QCOMPARE(files.textFilePath(), folder + QStringLiteral("/api_log_2024_05_01.txt"));
        QCOMPARE(files.jsonFilePath(), folder + QStringLiteral("/api_log_2024_05_01.json"));
        QCOMPARE(readAll(files.textFilePath()),
                 QByteArray("=== API Logs - Started at 2024-05-01 14:03:07.512 ===\n\n"));
        // Only the opening of the array: the first record can follow without a comma.
        QCOMPARE(readAll(files.jsonFilePath()), QByteArray("[\n"));
        QVERIFY(ownerOnly(folder));
        QVERIFY(ownerOnly(files.textFilePath()));
        QVERIFY(ownerOnly(files.jsonFilePath()));
    }

    // First record right after "[", later ones after ",\n"; a second start on the same day (or
    // another window) extends the same JSON file and keeps the first header.
    void recordsAppendAcrossStartsAndWriters() {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath(QStringLiteral("logs"));
        auto first = std::make_shared<ApiLogFiles>(folder, m_clock);
        first->initialize();
        ApiLogger logger(first);
        ApiRequest request = signInRequest();
        logger.onRequest(request);
        // Compared as bytes, because parsing would hide both the missing comma before the first
        // record and the position of "type" as its first member.
        QVERIFY(readAll(first->jsonFilePath()).startsWith("[\n{\n  \"type\": \"request\","));

        // One hour on it is 15:03:07 of the same day, so the second object arrives at the same
        // file names and has to extend what it finds there.
        m_clock->advanceSeconds(3600);
        auto second = std::make_shared<ApiLogFiles>(folder, m_clock);
        second->initialize();
        ApiLogger(second).onRequest(request);
        // The first logger writes again after another object has appended to its file. It must
        // neither overwrite that record nor leave out the separator.
        logger.onRequest(request);

        const QByteArray json = readAll(first->jsonFilePath());
        // A record's closing brace stands at the start of a line while nested ones are indented,
        // so this counts records: three, with two separators between them.
        QCOMPARE(json.count("\n}"), 3);
        QCOMPARE(json.count("},\n{"), 2);
        QCOMPARE(records(first->jsonFilePath()).size(), 3);
        QCOMPARE(readAll(first->textFilePath()).count("=== API Logs"), 1);
    }

    void requestRecordIsOrderedAndMasked() {
        QTemporaryDir tmp;
        auto files = std::make_shared<ApiLogFiles>(tmp.filePath(QStringLiteral("logs")), m_clock);
        files->initialize();
        ApiRequest request = signInRequest();
        // The logger is a temporary; the record is in the file by the time onRequest() returns, so
        // it can be read at once.
        ApiLogger(files).onRequest(request);

        const QByteArray text = readAll(files->jsonFilePath());
        QVERIFY(!text.contains("hunter2"));
        QVERIFY(!text.contains("very-secret-token"));
        QVERIFY(!text.contains("sid=abc"));
        // Covers the URL, the query parameters and the cookie together, as all three hold "abc".
        // New fixture values must not contain these letters.
        QVERIFY(!text.contains("abc"));
        // Members in the record's fixed order.
        int at = -1;
        // Searches the raw text because a parsed QJsonObject sorts its keys and would lose the
        // written order. A key that is missing gives -1, which is never greater than the previous
        // position, so absence fails here as well.
        for (const char *key :
             {"\"type\"", "\"timestamp\"", "\"method\"", "\"url\"", "\"headers\"", "\"body\"", "\"queryParameters\""}) {
            const int next = text.indexOf(key);
            QVERIFY2(next > at, key);
            at = next;
        }
        const QJsonObject record = records(files->jsonFilePath()).first().toObject();
        QCOMPARE(record.value("timestamp").toString(), QStringLiteral("2024-05-01T14:03:07.512"));
        QCOMPARE(record.value("method").toString(), QStringLiteral("POST"));
        // Only the value of access_token is replaced; its name and the lang parameter stay
        // readable.
        QCOMPARE(record.value("url").toString(),
                 QStringLiteral("https://bo.example/api/auth/login?lang=vi&access_token=[MASKED]"));
        const QJsonObject headers = record.value("headers").toObject();
        QCOMPARE(headers.value("Authorization").toString(), QStringLiteral("[MASKED]"));
        QCOMPARE(headers.value("Cookie").toString(), QStringLiteral("[MASKED]"));
        QCOMPARE(headers.value("Content-Type").toString(), QStringLiteral("application/json"));
        QCOMPARE(record.value("body").toObject(),
                 (QJsonObject{{"user_name", "cashier"}, {"password", "[MASKED]"}, {"domain", "shop"}}));
        QCOMPARE(record.value("queryParameters").toObject().value("access_token").toString(),
                 QStringLiteral("[MASKED]"));
        // The request itself is untouched.
        QCOMPARE(request.json->toObject().value("password").toString(), QStringLiteral("hunter2"));
    }

    // Secret members are masked at any depth; everything else is written exactly, whatever
    // characters it holds.
    void bodiesAreMaskedAtEveryDepthAndOtherwiseExact() {
        QTemporaryDir tmp;
        auto files = std::make_shared<ApiLogFiles>(tmp.filePath(QStringLiteral("logs")), m_clock);
        files->initialize();
        // The values are picked for their edge cases. refreshToken holds an object, which must be
        // replaced whole and not searched for secrets inside; Password differs in case; the
        // secrets in staff lie within objects in an array. The name needs escapes for quotes, a
        // backslash, a newline, a tab and a control character, and amounts mixes number forms with
        // a boolean and a null.
        const QJsonObject body{{"data", QJsonObject{{"token", "t1"},
                                                    {"refreshToken", QJsonObject{{"a", "t2"}}},
                                                    {"name", "Phở \"bò\" \\ tái\n\t\u0001"}}},
                               {"staff", QJsonArray{QJsonObject{{"Password", "p1"}, {"oldPassword", "p2"}},
                                                    QJsonObject{{"newPassword", "p3"}, {"confirmPassword", "p4"}}}},
                               {"amounts", QJsonArray{0, -1500, 29000.5, 1e20, true, QJsonValue()}},
                               {"empty", QJsonObject{}},
                               {"none", QJsonArray{}}};
        ApiResponse response;
        response.request = signInRequest();
        response.statusCode = 200;
        response.data = body;
        ApiLogger(files).onResponse(response);

        const QByteArray text = readAll(files->jsonFilePath());
        // The secrets are two characters long and searched for in the whole file, so no other
        // value of the fixture may contain one of these pairs.
        for (const char *secret : {"t1", "t2", "p1", "p2", "p3", "p4"}) QVERIFY2(!text.contains(secret), secret);
        // The expected body is the original with just the secret members replaced, so comparing
        // whole objects also proves that nothing else was changed or lost.
        QJsonObject expected = body;
        QJsonObject data = expected.value("data").toObject();
        data.insert("token", "[MASKED]");
        data.insert("refreshToken", "[MASKED]");
        expected.insert("data", data);
        expected.insert("staff", QJsonArray{QJsonObject{{"Password", "[MASKED]"}, {"oldPassword", "[MASKED]"}},
                                            QJsonObject{{"newPassword", "[MASKED]"}, {"confirmPassword", "[MASKED]"}}});
        QCOMPARE(records(files->jsonFilePath()).first().toObject().value("data").toObject(), expected);
        // Empty containers stay on one line. The four spaces are two levels of indent, the record
        // and its data; the keys are in sorted order, so "staff" comes after "none" and explains
        // the last comma.
        QVERIFY(text.contains("\n    \"empty\": {},\n    \"none\": [],"));
        // The reply the caller gets is untouched.
        QCOMPARE(response.data.toObject(), body);
    }

    void responseAndErrorRecords() {
        QTemporaryDir tmp;
        auto files = std::make_shared<ApiLogFiles>(tmp.filePath(QStringLiteral("logs")), m_clock);
        files->initialize();
        ApiLogger logger(files);

        ApiResponse response;
        response.request = signInRequest();
        response.statusCode = 200;
        response.statusMessage = QStringLiteral("OK");
        // Vary is sent twice to show what happens to a repeated header: both values are kept, in
        // order, as an array. The names are looked up in lower case below, while a request's
        // headers keep the case they were given.
        response.headers = {
            {"Content-Type", "application/json"}, {"Set-Cookie", "sid=1"}, {"Vary", "Accept"}, {"Vary", "Origin"}};
        response.data = QJsonObject{{"success", true}, {"token", "jwt-secret"}};
        // The result has to test as false: for the logger a reply is something to record, not
        // something to turn into a failure.
        QVERIFY(!logger.onResponse(response));

        // A failure without a response, as when the connection is refused and no status or body
        // ever arrived.
        logger.onError(
            ApiFailure(ApiFailureType::ConnectionError, signInRequest(), QStringLiteral("Connection refused")));

        const QJsonArray all = records(files->jsonFilePath());
        QCOMPARE(all.size(), 2);
        const QJsonObject reply = all.at(0).toObject();
        QCOMPARE(reply.value("type").toString(), QStringLiteral("response"));
        QCOMPARE(reply.value("statusCode").toInt(), 200);
        QCOMPARE(reply.value("statusMessage").toString(), QStringLiteral("OK"));
        QCOMPARE(reply.value("data").toObject().value("token").toString(), QStringLiteral("[MASKED]"));
        const QJsonObject headers = reply.value("headers").toObject();
        QCOMPARE(headers.value("vary").toArray(), (QJsonArray{"Accept", "Origin"}));
        QCOMPARE(headers.value("set-cookie").toString(), QStringLiteral("[MASKED]"));
        // The duration depends on real time, so only its form is checked: whole digits followed by
        // ms, such as 12ms.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d+ms$")).match(reply.value("duration").toString()).hasMatch());

        const QJsonObject error = all.at(1).toObject();
        QCOMPARE(error.keys().size(), 8);
        QCOMPARE(error.value("errorType").toString(), QStringLiteral("connectionError"));
        QCOMPARE(error.value("errorMessage").toString(), QStringLiteral("Connection refused"));
        // isNull() is false for a member that is absent, so this also proves that statusCode is
        // written, as an explicit null. The same goes for responseData.
        QVERIFY(error.value("statusCode").isNull());
        QVERIFY(error.value("responseData").isNull());
        QVERIFY(!readAll(files->jsonFilePath()).contains("jwt-secret"));
    }

    // Bulk reads (pull pages) set a bound on the body the log keeps; everything else, a sale's
    // own requests included, keeps its whole masked body.
    void replyBodiesWithinTheLogLimit_data() {
        // The column types must match the values streamed in and the QFETCH lines exactly, hence
        // the qsizetype casts: a plain 4096 would be an int. A limit of 0 means the body is kept
        // whole.
        QTest::addColumn<qsizetype>("limit");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("asError");
        QTest::addColumn<bool>("bounded");
        QTest::addColumn<bool>("undecoded"); // the rows left undecoded by the client
        QTest::newRow("a large pull page") << qsizetype(4096) << 500 << false << true << false;
        QTest::newRow("a large pull page refused") << qsizetype(4096) << 500 << true << true << false;
        // Three rows come to well under 4096 bytes, so the limit is set but does not cut: the body
        // must be logged as JSON, without a size member.
        QTest::newRow("a small pull page") << qsizetype(4096) << 3 << false << false << false;
        QTest::newRow("a sale's own large reply") << qsizetype(0) << 500 << false << false << false;
        // A busy shop's month: the invoice search keeps its start and size, not 30 MB of invoices.
        QTest::newRow("a 20,000-invoice search")
            << RequestOptions::bulkRead().logBodyLimit << 20000 << false << true << false;
        QTest::newRow("a 20,000-invoice search refused")
            << RequestOptions::bulkRead().logBodyLimit << 20000 << true << true << false;
        // Its rows read from the bytes by the caller: the log still shows the first of them.
        QTest::newRow("a 20,000-invoice search, rows undecoded")
            << RequestOptions::bulkRows().logBodyLimit << 20000 << false << true << true;
        QTest::newRow("a 20,000-invoice search refused, rows undecoded")
            << RequestOptions::bulkRows().logBodyLimit << 20000 << true << true << true;
        // No limit, and the decoded data has no rows: to show all 500, the log has to take them
        // from the reply's bytes.
        QTest::newRow("a large reply logged whole, rows undecoded") << qsizetype(0) << 500 << false << false << true;
    }

    void replyBodiesWithinTheLogLimit() {
        QFETCH(qsizetype, limit);
        QFETCH(int, rows);
        QFETCH(bool, asError);
        QFETCH(bool, bounded);
        QFETCH(bool, undecoded);
        QTemporaryDir tmp;
        auto files = std::make_shared<ApiLogFiles>(tmp.filePath(QStringLiteral("logs")), m_clock);
        files->initialize();
        ApiLogger logger(files);

        ApiRequest request = signInRequest();
        request.method = "GET";
        request.json.reset();
        // The limit travels with the request, so it has to be set before the request is handed to
        // the response and the failure below.
        request.logBodyLimit = limit;
        QJsonArray data;
        // Row 0 gets the code HD000000 through zero padding to six digits, which the bounded case
        // later looks for as proof that the text starts with the first rows. Each row also carries
        // a secret, so rows that bypass the masking are noticed.
        for (int i = 0; i < rows; ++i)
            data.append(QJsonObject{{"product_id", QStringLiteral("P%1").arg(i)},
                                    {"name", QStringLiteral("Cà phê sữa đá %1").arg(i)},
                                    {"invoice_code", QStringLiteral("HD%1").arg(i, 6, 10, QLatin1Char('0'))},
                                    {"total_amount", QString::number(45000 + i)},
                                    {"accessToken", "row-secret"}});
        ApiResponse response;
        response.request = request;
        response.statusCode = asError ? 500 : 200;
        response.statusMessage = asError ? QStringLiteral("Internal Server Error") : QStringLiteral("OK");
        response.headers = {{"Content-Type", "application/json"}, {"Set-Cookie", "sid=1"}};
        response.data = QJsonObject{{"success", true}, {"data", data}, {"count", rows}};
        // Taken while data still holds the rows. Below, the undecoded case empties data, and from
        // then on the rows exist only in these bytes.
        response.rawBody = QJsonDocument(response.data.toObject()).toJson(QJsonDocument::Compact);
        if (undecoded) {
            // Marks where the row list lies in the raw bytes. The span has to be found, or the
            // case would be testing a reply that simply has no rows.
            response.undecodedRows = json::rowListSpan(response.rawBody);
            QVERIFY(response.undecodedRows);
            response.data = QJsonObject{{"success", true}, {"data", QJsonArray()}, {"count", rows}};
        }
        logger.onRequest(request);
        if (asError) logger.onError(ApiFailure(ApiFailureType::BadResponse, request, QStringLiteral("boom"), response));
        else QVERIFY(!logger.onResponse(response));

        const QByteArray file = readAll(files->jsonFilePath());
        // Looks through the whole file, so it also covers rows taken from the undecoded bytes and
        // the cut text, where a secret could slip through outside the usual JSON masking.
        QVERIFY(!file.contains("row-secret") && !file.contains("very-secret-token") && !file.contains("sid=1"));
        const QJsonArray all = records(files->jsonFilePath());
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.at(0).toObject().value("headers").toObject().value("Authorization").toString(),
                 QStringLiteral("[MASKED]"));
        const QJsonObject reply = all.at(1).toObject();
        QCOMPARE(reply.value("statusCode").toInt(), response.statusCode);
        const QString name = asError ? QStringLiteral("responseData") : QStringLiteral("data");
        const QJsonValue body = reply.value(name);
        // The whole body is expected: as many rows as were sent, masked down to the last one, and
        // no size member, which belongs to cut bodies only.
        if (!bounded) {
            const QJsonArray kept = body.toObject().value("data").toArray();
            QCOMPARE(kept.size(), rows);
            QCOMPARE(kept.last().toObject().value("accessToken").toString(), QStringLiteral("[MASKED]"));
            QVERIFY(!reply.contains(name + "Size"));
            return;
        }
        // The start of the masked body, as text, and the size of the whole.
        QVERIFY(body.isString());
        // The limit counts UTF-8 bytes, not characters. The Vietnamese names take more than one
        // byte for many letters, so a character count could pass while the bytes exceed the limit.
        QVERIFY2(body.toString().toUtf8().size() <= limit, qPrintable(QString::number(body.toString().size())));
        // The cut must also use its allowance: with a limit of 4096, more than 3896 bytes have to
        // be kept.
        QVERIFY(body.toString().toUtf8().size() > limit - 200);
        QVERIFY(body.toString().contains("\"accessToken\": \"[MASKED]\""));
        QVERIFY(body.toString().contains("HD000000"));
        // The size is that of the reply's raw bytes, before masking and indenting, so it can
        // differ from the length of the text the log would have written.
        QCOMPARE(reply.value(name + "Size").toInteger(), response.rawBody.size());
        // The body is stored as a JSON string, so its quotes and line breaks take an extra byte
        // each, and the request record comes on top. At 4096 the file has to stay under 12288
        // bytes.
        QVERIFY(file.size() < 3 * limit);
        QVERIFY(file.size() <= 1024 * 1024);
    }

    void multipartRequestsAreNotRecorded() {
        QTemporaryDir tmp;
        auto files = std::make_shared<ApiLogFiles>(tmp.filePath(QStringLiteral("logs")), m_clock);
        files->initialize();
        ApiRequest request = signInRequest();
        request.json.reset();
        // An empty multipart value is enough: what counts is that it is set. The file must keep
        // just its opening, without a record or a stray separator.
        request.multipart.emplace();
        ApiLogger(files).onRequest(request);
        QCOMPARE(readAll(files->jsonFilePath()), QByteArray("[\n"));
    }

    // A folder that cannot be made: the failure is printed, nothing is written, nothing fails.
    void unusableFolderDropsRecords() {
        QTemporaryDir tmp;
        const QString blocker = tmp.filePath(QStringLiteral("blocker"));
        // Used here to create a regular file; its time does not matter. With a file where the
        // parent folder would have to be, logs cannot be created below it.
        setModified(blocker, QDateTime::currentDateTime());
        ApiLogFiles files(blocker + QStringLiteral("/logs"), m_clock);
        testsupport::CapturedStdout out;
        files.initialize();
        QVERIFY(!files.isInitialized());
        QCOMPARE(out.lines().size(), 1);
        QVERIFY2(out.lines().first().startsWith(QStringLiteral("❌ Failed to initialize API logger: ")),
                 qPrintable(out.text()));
        ApiRequest request = signInRequest();
        // files lives on the stack, so the shared pointer gets a deleter that does nothing; the
        // default one would delete an object that was never allocated with new.
        ApiLogger(std::shared_ptr<ApiLogFiles>(&files, [](ApiLogFiles *) {})).onRequest(request);
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("blocker")});
    }

    // Only the log's own text files older than 7 whole days go; JSON logs and foreign files stay.
    void clearOldLogsDeletesOnlyOldOwnTextLogs() {
        QTemporaryDir tmp;
        const QString folder = tmp.filePath(QStringLiteral("logs"));
        QVERIFY(QDir().mkpath(folder));
        const QDateTime now = m_clock->now();
        // The stated return type gives a finished QString even where operator+ yields a lazy
        // string builder, which could refer to temporaries that are already gone.
        const auto at = [&](const char *name) -> QString { return folder + QLatin1Char('/') + QLatin1String(name); };
        setModified(at("api_log_2024_04_23.txt"), now.addDays(-8));
        // Seven days and 23 hours is still seven whole days, so this file stays, while the one
        // above with exactly eight days goes.
        setModified(at("api_log_2024_04_24.txt"), now.addDays(-7).addSecs(-23 * 3600));
        setModified(at("api_log_2024_01_01.json"), now.addDays(-120));
        setModified(at("notes.txt"), now.addDays(-120));
        // The prefix and the ending fit, but there is no date between them, so it does not count
        // as one of the log's own files.
        setModified(at("api_log_backup.txt"), now.addDays(-120));

        // initialize() is left out on purpose of the listing below: it would create the files of
        // the day and print its own lines. clearOldLogs() works without it.
        ApiLogFiles files(folder, m_clock);
        testsupport::CapturedStdout out;
        files.clearOldLogs();
        QCOMPARE(out.lines(), QStringList{QStringLiteral("🗑️ Deleted old log: ") + at("api_log_2024_04_23.txt")});
        QStringList left = QDir(folder).entryList(QDir::Files);
        left.sort();
        QCOMPARE(left,
                 (QStringList{"api_log_2024_01_01.json", "api_log_2024_04_24.txt", "api_log_backup.txt", "notes.txt"}));

        // No folder: nothing to do, nothing printed.
        ApiLogFiles(tmp.filePath(QStringLiteral("missing")), m_clock).clearOldLogs();
        // The capture is still running, so the count staying at one proves that the call on the
        // missing folder printed nothing.
        QCOMPARE(out.lines().size(), 1);
    }
};

QEV_TEST_CLASS(ApiLogTest)
#include "test_api_log.moc"
