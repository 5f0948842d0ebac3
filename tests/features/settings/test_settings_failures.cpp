/*
 * Checks how the outcome of a settings write turns into the text a user reads. One data-driven
 * test builds 2xx replies, passes them to reply::acceptedWrite and expects either no exception or
 * one whose settingsFailureText matches the row. The other hands ready-made exceptions straight to
 * the two text functions. The expected strings are written out in the rows, so a change of wording
 * in the shared text code has to be repeated here.
 */
#include "core/exceptions/app_exception.h"
#include "core/exceptions/plain_error.h"
#include "core/exceptions/state_error.h"
#include "core/network/api_failure.h"
#include "core/network/reply_reader.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace qev;

// Lets std::exception_ptr be a column type in failureTexts_data. The macro specialises a Qt
// template, so it must stay at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Raw body and decoded value come in separately and nothing here makes them agree. failureTexts
// relies on that: its raw body is "{}" while the message sits in the decoded object alone.
ApiResponse settingsResponse(int status, const QByteArray &body, const QJsonValue &decoded) {
    ApiResponse response;
    response.request.method = "PUT";
    response.request.path = QStringLiteral("/api/location/101");
    response.statusCode = status;
    response.rawBody = body;
    response.data = decoded;
    return response;
}

} // namespace

class SettingsFailuresTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A settings write that came back 2xx goes on only with an empty or a JSON body
    // (reply::acceptedWrite): a body that is not JSON says nothing of whether it was done.
    void writeReplyRule_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure"); // empty: accepted
        const QString unreadable = QStringLiteral("Máy chủ trả lời dữ liệu không đọc được");
        QTest::newRow("empty") << QByteArray() << 204 << "";
        QTest::newRow("blank") << QByteArray(" \n") << 200 << "";
        QTest::newRow("object") << QByteArray(R"({"success":true})") << 200 << "";
        QTest::newRow("list") << QByteArray("[]") << 201 << "";
        QTest::newRow("JSON text") << QByteArray(R"("ok")") << 200 << "";
        QTest::newRow("JSON number") << QByteArray("1") << 200 << "";
        // Status 200 does not make this a success: "success": false in the body refuses the write,
        // and the reply's own message becomes the text.
        QTest::newRow("refused") << QByteArray(R"({"success":false,"message":"Trùng tên"})") << 200 << "Trùng tên";
        QTest::newRow("portal page") << QByteArray("<html><body>Sign in to the Wi-Fi</body></html>") << 200
                                     << unreadable;
        QTest::newRow("plain text") << QByteArray("OK") << 202 << unreadable;
        QTest::newRow("cut JSON") << QByteArray(R"({"success":tr)") << 200 << unreadable;
    }
    void writeReplyRule() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, failure);
        QJsonParseError error{};
        const QJsonDocument json = QJsonDocument::fromJson(body, &error);
        // QJsonDocument accepts an object or an array at the top level and nothing else. The
        // bodies "ok" and 1 therefore fail to parse here and travel on as strings, just like the
        // empty, blank and HTML ones, yet the first two must be accepted and the HTML refused.
        const QJsonValue decoded = error.error != QJsonParseError::NoError ? QJsonValue(QString::fromUtf8(body))
                                   : json.isObject()                       ? QJsonValue(json.object())
                                                                           : QJsonValue(json.array());
        const ApiResponse response = settingsResponse(status, body, decoded);
        try {
            reply::acceptedWrite(response, QStringLiteral("settings write"));
            QVERIFY2(failure.isEmpty(), "the reply must be refused");
        } catch (...) {
            // A row meant to be accepted also lands here if acceptedWrite throws; its text is then
            // compared with the empty string.
            QCOMPARE(settingsFailureText(std::current_exception()), failure);
        }
    }

    void failureTexts_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("text");
        const ApiRequest request;
        QTest::newRow("state") << std::make_exception_ptr(StateError(QStringLiteral("No store chosen")))
                               << "Đã có lỗi xảy ra";
        // A check of ours: its text is a developer's, never the shop's.
        QTest::newRow("plain") << std::make_exception_ptr(PlainError(QStringLiteral("Tên không được trống")))
                               << "Đã có lỗi xảy ra";
        QTest::newRow("reply message") << std::make_exception_ptr(ApiFailure(
                                              ApiFailureType::BadResponse, request, QStringLiteral("Bad response"),
                                              settingsResponse(422, "{}", QJsonObject{{"message", "Mã đã tồn tại"}})))
                                       << "Mã đã tồn tại";
        // The decoded object has no "message", and its "error" field is not used as a text, so the
        // status supplies the wording: 500 gives "(mã 500)".
        QTest::newRow("reply without message")
            << std::make_exception_ptr(ApiFailure(ApiFailureType::BadResponse, request, QStringLiteral("Bad response"),
                                                  settingsResponse(500, "{}", QJsonObject{{"error", "x"}})))
            << "Máy chủ báo lỗi (mã 500)";
        // With neither a message nor a reply to draw on, the text has to come from the failure
        // type.
        QTest::newRow("no reply, no message")
            << std::make_exception_ptr(ApiFailure(ApiFailureType::ConnectionError, request, std::nullopt))
            << "Không kết nối được máy chủ";
        // A failure nobody described says only that something went wrong; a described one its kind.
        QTest::newRow("app exception") << std::make_exception_ptr(ServerException(QStringLiteral("Server error"), 500))
                                       << "Đã có lỗi xảy ra";
        // describe() must run on a named object first, because make_exception_ptr stores a copy.
        // Message and code equal those of the row above; the kind alone changes the expected text.
        ServerException described(QStringLiteral("Server error"), 500);
        described.describe(FailureKind::serverError);
        QTest::newRow("described app exception") << std::make_exception_ptr(described) << "Máy chủ báo lỗi (mã 500)";
    }
    void failureTexts() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, text);
        QCOMPARE(settingsFailureText(error), text);
        // The editor variant must accept a null first argument and give the same text behind a
        // prefix, for example "Lỗi: Mã đã tồn tại".
        QCOMPARE(settingsEditorFailureText(nullptr, error), QStringLiteral("Lỗi: ") + text);
    }
};

QEV_TEST_CLASS(SettingsFailuresTest)

#include "test_settings_failures.moc"
