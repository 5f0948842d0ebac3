/*
 * Feeds hand-written reply bodies to reply::accepted and reply::acceptedWrite and checks whether
 * each is accepted, refused or unreadable. A table function supplies the body and the expected
 * outcome, replyOf turns the body into an ApiResponse, and outcomeOf folds a normal return or a
 * thrown AppException into one string that a single comparison can check. Reads also name the
 * shape of data they expect, writes do not. The last test follows an unreadable reply on to the
 * text failureReason gives for it in two languages.
 */
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/network/reply_reader.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace qev;

namespace {

// Blank gives null, text that does not parse is kept as a string, and the rest becomes an object
// or an array. The status stays 200, so in these tables the body alone decides the outcome.
ApiResponse replyOf(const QByteArray &body) {
    ApiResponse response;
    response.statusCode = 200;
    response.rawBody = body;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Blank is tested before the parse error because QJsonDocument reports an empty text as an
    // error too; the other way round, an empty body would arrive as an empty string instead of
    // null.
    if (body.trimmed().isEmpty()) response.data = QJsonValue(QJsonValue::Null);
    else if (error.error != QJsonParseError::NoError) response.data = QString::fromUtf8(body);
    else if (document.isObject()) response.data = document.object();
    else response.data = document.array();
    return response;
}

// What became of a reply: "accepted", or the failure's kind and the shop's words.
template<typename Read>
QString outcomeOf(Read read) {
    // An exception that is not an AppException leaves this function, so it cannot pass for one of
    // the expected strings.
    try {
        read();
        return QStringLiteral("accepted");
    } catch (const AppException &e) {
        // No row expects "other", so a failure of a third kind fails its comparison.
        const QString kind = e.kind() == FailureKind::refused           ? QStringLiteral("refused")
                             : e.kind() == FailureKind::unreadableReply ? QStringLiteral("unreadable")
                                                                        : QStringLiteral("other");
        // Without words the kind stands alone. A row that expects plain "refused" therefore also
        // checks that the message was withheld, and one with text after the colon checks the exact
        // words.
        return e.words() ? kind + QStringLiteral(": ") + *e.words() : kind;
    }
}

} // namespace

// The one reader of the back office's replies: what a read and a write accept, and the described
// failure of everything else.
class ReplyReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The same body can pass or fail by the shape asked for: {"data":{"id":1}} is unreadable as
    // rows, while an object under data is accepted as Data::object. Rows may sit directly under
    // data or one level deeper in a page, and success may be absent. A boolean false refuses even
    // when valid rows come with it; the text "false" does not.
    void reads_data() {
        QTest::addColumn<QByteArray>("body");
        // The enum travels as an int and reads() casts it back. The type streamed into a row has
        // to match its column.
        QTest::addColumn<int>("expect");
        QTest::addColumn<QString>("outcome");
        using reply::Data;
        const struct {
            const char *name;
            const char *body;
            Data expect;
            const char *outcome;
        } cases[]{
            {"a list", R"({"success":true,"data":[{"id":1}]})", Data::rows, "accepted"},
            {"a page of rows", R"({"data":{"data":[],"count":0}})", Data::rows, "accepted"},
            {"an object", R"({"success":true,"data":{"id":1}})", Data::object, "accepted"},
            {"no record", R"({"success":true,"data":null})", Data::objectOrNull, "accepted"},
            {"refused with rows", R"({"success":false,"message":"Đang bảo trì","data":[{"id":1},{"id":2}]})",
             Data::rows, "refused: Đang bảo trì"},
            {"refused without words", R"({"success":false})", Data::anything, "refused"},
            // A message that is not the back office speaking to a shop is no words.
            {"refused with a gateway's page",
             R"({"success":false,"message":"<!DOCTYPE html><html><body>Bad gateway</body></html>"})", Data::anything,
             "refused"},
            {"refused with a tag", R"({"success":false,"message":"<h1>Lỗi máy chủ</h1>"})", Data::anything, "refused"},
            {"refused with a status line", R"({"success":false,"message":"The back office answered with status 500"})",
             Data::anything, "refused"},
            {"refused with an HTTP line", R"({"success":false,"message":"HTTP/1.1 503 Service Unavailable"})",
             Data::anything, "refused"},
            {"refused with a reason phrase", R"({"success":false,"message":"500 Internal Server Error"})",
             Data::anything, "refused"},
            {"refused with SQL", R"({"success":false,"message":"SQLSTATE[23000]: Integrity constraint violation"})",
             Data::anything, "refused"},
            {"refused with an object", R"({"success":false,"message":{"vi":"Hết hàng"}})", Data::anything, "refused"},
            {"words with signs are words", R"({"success":false,"message":"Giá phải < 100.000đ và > 0 [mã: KM1]"})",
             Data::anything, "refused: Giá phải < 100.000đ và > 0 [mã: KM1]"},
            {"words that start with a bracket", R"({"success":false,"message":"[Khuyến mãi] đã hết hạn"})",
             Data::anything, "refused: [Khuyến mãi] đã hết hạn"},
            {"success as text is no refusal", R"({"success":"false","data":[]})", Data::list, "accepted"},
            {"a web page", "<!DOCTYPE html><html></html>", Data::anything, "unreadable"},
            {"broken JSON", R"({"success":true,"data":[)", Data::rows, "unreadable"},
            {"a bare list", R"([{"id":1}])", Data::rows, "unreadable"},
            {"an empty body", "", Data::anything, "unreadable"},
            {"rows where an object is read", R"({"data":[{"id":1}]})", Data::object, "unreadable"},
            {"an object where rows are read", R"({"data":{"id":1}})", Data::rows, "unreadable"},
            {"text where a list is read", R"({"data":"none"})", Data::list, "unreadable"},
            {"no data where an object is read", R"({"success":true})", Data::object, "unreadable"},
        };
        // Expected outcomes are decoded as UTF-8, the encoding of the JSON bodies, so the
        // Vietnamese words compare equal.
        for (const auto &c : cases)
            QTest::newRow(c.name) << QByteArray(c.body) << int(c.expect) << QString::fromUtf8(c.outcome);
        // JSON written out as the message.
        for (const char *message : {R"({"name":["required"]})", R"([{"field":"name"}])", R"({"name":)"}) {
            // Building the object through Qt escapes the quotes inside the message, which arrives
            // as a JSON string whose text is itself JSON. The third text is cut off after the
            // colon and must still yield no words.
            const QJsonObject body{{"success", false}, {"message", message}};
            QTest::addRow("refused with JSON %s", message)
                << QJsonDocument(body).toJson(QJsonDocument::Compact) << int(Data::anything) << "refused";
        }
    }
    void reads() {
        QFETCH(QByteArray, body);
        QFETCH(int, expect);
        QFETCH(QString, outcome);
        const ApiResponse response = replyOf(body);
        QCOMPARE(outcomeOf([&] { reply::accepted(response, reply::Data(expect), QStringLiteral("test read")); }),
                 outcome);
    }

    void writes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("an empty body") << QByteArray() << "accepted";
        // QJsonDocument takes no bare string at the top level, so replyOf stores this body as
        // text, quotes included, just as it does the web page and the broken JSON below. This one
        // must be accepted and those two must not.
        QTest::newRow("a JSON text") << QByteArray(R"("ok")") << "accepted";
        QTest::newRow("an object") << QByteArray(R"({"success":true})") << "accepted";
        QTest::newRow("a list") << QByteArray("[]") << "accepted";
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message":"Không đủ quyền"})")
                                 << QString::fromUtf8("refused: Không đủ quyền");
        QTest::newRow("a web page") << QByteArray("<html><body>Đăng nhập Wi-Fi</body></html>") << "unreadable";
        QTest::newRow("broken JSON") << QByteArray(R"({"success":tr)") << "unreadable";
    }
    void writes() {
        QFETCH(QByteArray, body);
        QFETCH(QString, outcome);
        const ApiResponse response = replyOf(body);
        QCOMPARE(outcomeOf([&] { reply::acceptedWrite(response, QStringLiteral("test write")); }), outcome);
    }

    // A reply's failure is told in the shop's words, never the reader's detail.
    void failuresAreDescribed() {
        std::exception_ptr failure;
        try {
            // The last argument is the reader's detail; neither text expected below contains it.
            reply::accepted(replyOf("<html>portal</html>"), reply::Data::rows,
                            QStringLiteral("Invalid response format"));
        } catch (...) {
            // The exception_ptr keeps the exception alive after the handler ends, so both
            // languages are checked on the same failure.
            failure = std::current_exception();
        }
        QCOMPARE(failureReason(failure, true), QStringLiteral("Máy chủ trả lời dữ liệu không đọc được"));
        QCOMPARE(failureReason(failure, false), QStringLiteral("The server's reply could not be read"));
    }
};

QEV_TEST_CLASS(ReplyReaderTest)
#include "test_reply_reader.moc"
