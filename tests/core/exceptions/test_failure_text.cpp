/*
 * Checks how a caught failure is turned into what the user reads, and whether a failed write may
 * still have taken effect. The helpers build failures by hand as exception pointers: a reply with
 * a status, a failure described by its source, or a transport failure without a reply. These go to
 * failureReason, backOfficeWords, writeMayHaveLanded and failureSentence, so no connection is
 * opened. The tables keep words meant for a shop apart from developer detail.
 */
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/exceptions/state_error.h"
#include "core/network/api_failure.h"
#include "test_registry.h"

#include <QJsonObject>
#include <QTest>

#include <stdexcept>

using namespace qev;

// An exception pointer keeps the concrete type of what it holds, so one column can carry unrelated
// classes such as ApiFailure and std::runtime_error.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {

// Stands for a reply that did arrive: the status and body travel in the response, and the
// exception's own message is a mere status line that is not expected in the shown text.
std::exception_ptr answered(int status, const QJsonValue &body) {
    ApiResponse response;
    response.statusCode = status;
    response.data = body;
    return std::make_exception_ptr(ApiFailure(ApiFailureType::BadResponse, ApiRequest{},
                                              QStringLiteral("The back office answered with status %1").arg(status),
                                              response));
}

// A failure its source described: the message is a developer's detail.
std::exception_ptr described(const QString &message, FailureKind kind, std::optional<QString> words = {}) {
    // The status is fixed at 200, so a described failure has to get its sentence from the kind and
    // the words. The refusal without words, for example, expects "The server reported an error"
    // with no status number behind it.
    ServerException e(message, 200);
    e.describe(kind, std::move(words));
    return std::make_exception_ptr(e);
}

// No response is attached, so the type alone can choose the sentence. The message is a marker that
// no expected text contains.
std::exception_ptr transport(ApiFailureType type) {
    return std::make_exception_ptr(ApiFailure(type, ApiRequest{}, QStringLiteral("socket said no")));
}

} // namespace

class FailureTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every kind of failure as a shop reads it, in both languages: the back office's words when it
    // gave some, a sentence otherwise; never a class name, prefix or transport kind.
    void wordsForEachFailure_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("vietnamese");
        QTest::addColumn<QString>("english");
        auto row = [](const char *name, std::exception_ptr e, const char *vi, const char *en) {
            QTest::newRow(name) << e << QString::fromUtf8(vi) << QString::fromUtf8(en);
        };
        // The back office's message comes in one language and is expected unchanged in both
        // columns; it is not translated.
        const QJsonObject refused{{"success", false}, {"message", "Cửa hàng đã bị khóa"}};
        row("500 with the back office's message", answered(500, refused), "Cửa hàng đã bị khóa", "Cửa hàng đã bị khóa");
        row("500 without a message", answered(500, QJsonValue()), "Máy chủ báo lỗi (mã 500)",
            "The server reported an error (status 500)");
        // The body is a string, not an object with a message, so the status sentence is used and
        // the markup stays hidden.
        row("502 as an HTML page", answered(502, QStringLiteral("<html>Bad gateway</html>")),
            "Máy chủ báo lỗi (mã 502)", "The server reported an error (status 502)");
        // The reply does carry a message, but for a 401 the request to sign in again takes its
        // place.
        row("401", answered(401, QJsonObject{{"message", "Unauthenticated."}}),
            "Phiên đăng nhập đã hết hạn, vui lòng đăng nhập lại", "Your session has expired, please sign in again");
        row("connection refused", transport(ApiFailureType::ConnectionError), "Không kết nối được máy chủ",
            "Could not reach the server");
        // Worded differently from a refused connection, because here the server may have received
        // the request.
        row("connection closed before the answer to a create", transport(ApiFailureType::OutcomeUnknown),
            "Mất kết nối trước khi máy chủ trả lời", "The connection closed before the server answered");
        row("receive timeout", transport(ApiFailureType::ReceiveTimeout), "Máy chủ không trả lời kịp",
            "The server did not answer in time");
        row("bad certificate", transport(ApiFailureType::BadCertificate), "Chứng chỉ của máy chủ không hợp lệ",
            "The server's certificate is not valid");
        // A failure nobody described: its message is a developer's, whatever it looks like, and
        // only the kind its class stands for is told where it is no server's.
        row("undescribed refusal's message",
            std::make_exception_ptr(ServerException("Không có quyền xem báo cáo", 200)), "Đã có lỗi xảy ra",
            "Something went wrong");
        // The number 503 is not told either. The rows above that name a status are ApiFailures
        // with a response; this one is a bare ServerException.
        row("undescribed error status", std::make_exception_ptr(ServerException("Server error", 503)),
            "Đã có lỗi xảy ra", "Something went wrong");
        // Even the exact text for an unreadable reply earns no special sentence here; that takes
        // the kind unreadableReply, as in a later row.
        row("undescribed unreadable reply", std::make_exception_ptr(ServerException(unreadableReplyMessage(), 200)),
            "Đã có lỗi xảy ra", "Something went wrong");
        row("reader's word for an unreadable reply",
            std::make_exception_ptr(ServerException("Invalid product units response ")), "Đã có lỗi xảy ra",
            "Something went wrong");
        row("undescribed raw reply",
            std::make_exception_ptr(
                ServerException("Invalid response format: expected List, got string. Response: <!DOCTYPE html>")),
            "Đã có lỗi xảy ra", "Something went wrong");
        // The sentences for a timeout and a lost network equal those of the transport rows above,
        // so both forms of the same trouble read alike.
        row("timeout kind", std::make_exception_ptr(TimeoutException("Request timeout")), "Máy chủ không trả lời kịp",
            "The server did not answer in time");
        row("network kind", std::make_exception_ptr(NetworkException("No internet connection")),
            "Không kết nối được máy chủ", "Could not reach the server");
        row("not found without words", std::make_exception_ptr(NotFoundException("Not found")),
            "Không tìm thấy dữ liệu", "Nothing was found");
        // A DeviceError's message is meant for the user, so it is shown in both languages, with
        // the blanks around it trimmed.
        row("a device's own reason", std::make_exception_ptr(DeviceError(" Máy in hết giấy ")), "Máy in hết giấy",
            "Máy in hết giấy");
        row("plain error: a check of ours", std::make_exception_ptr(PlainError("Session not available after login")),
            "Đã có lỗi xảy ra", "Something went wrong");
        row("state error", std::make_exception_ptr(StateError("no session for account")), "Đã có lỗi xảy ra",
            "Something went wrong");
        // Trimmed as well. In the next row trimming leaves nothing, which counts as having no
        // words, so the general sentence is expected.
        row("refusal in the back office's words", std::make_exception_ptr(StateRefusal(" Sai mật khẩu ")),
            "Sai mật khẩu", "Sai mật khẩu");
        row("refusal without words", std::make_exception_ptr(StateRefusal("  ")), "Đã có lỗi xảy ra",
            "Something went wrong");
        // A code is no sentence for a shop, even in a StateRefusal, whose message is otherwise
        // shown as it is.
        row("refusal with a code of ours", std::make_exception_ptr(StateRefusal("delete_topping_failed")),
            "Đã có lỗi xảy ra", "Something went wrong");
        row("reader's text behind a source's prefix",
            std::make_exception_ptr(
                ServerException("Failed to get user info: user_full_name: required value is missing")),
            "Đã có lỗi xảy ra", "Something went wrong");
        // Not an AppException at all, yet it still has to give a sentence instead of its what()
        // text.
        row("reader error", std::make_exception_ptr(std::runtime_error("data[3]: expected object")), "Đã có lỗi xảy ra",
            "Something went wrong");
        // Described failures are worded from their kind and the back office's words, never from
        // the developer's detail in their message.
        row("described refusal",
            described("Failed to search invoices: x", FailureKind::refused, " Hệ thống đang bảo trì "),
            "Hệ thống đang bảo trì", "Hệ thống đang bảo trì");
        row("described refusal without words", described("error_search_failed", FailureKind::refused),
            "Máy chủ báo lỗi", "The server reported an error");
        // The detail names the field that failed; the user is told only that an invoice could not
        // be read, which comes from the kind.
        row("described unreadable invoice",
            described("Failed to search invoices: invoice_code: expected string, got number",
                      FailureKind::unreadableInvoice),
            "Máy chủ gửi một hóa đơn không đọc được", "The server sent an invoice that could not be read");
        row("described unreadable reply",
            described("Invalid response format: expected Map, got string", FailureKind::unreadableReply),
            "Máy chủ trả lời dữ liệu không đọc được", "The server's reply could not be read");
        row("described lost connection", described("Failed to create customer: x", FailureKind::connectionLost),
            "Mất kết nối trước khi máy chủ trả lời", "The connection closed before the server answered");
        row("described taken code", described("error_product_code_exists", FailureKind::productCodeTaken),
            "Mã sản phẩm đã tồn tại", "Product code already exists");
        // Here the code arrives as the message of a reply, not as a described kind. A code the app
        // knows is put into the app's own sentence, in the language asked for, while
        // delete_topping_failed above ends in the general one.
        row("reply with a code the app knows",
            answered(400, QJsonObject{{"success", false}, {"message", "error_product_code_exists"}}),
            "Mã sản phẩm đã tồn tại", "Product code already exists");
    }
    void wordsForEachFailure() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, vietnamese);
        QFETCH(QString, english);
        // The second argument picks the language: true for Vietnamese, false for English.
        QCOMPARE(failureReason(error, true), vietnamese);
        QCOMPARE(failureReason(error, false), english);
        // The exact comparison trusts the table; this scan also catches a row whose expected text
        // itself contains an internal name or prefix.
        for (const QString &text : {failureReason(error, true), failureReason(error, false)}) {
            for (const char *internal : {"Exception", "Bad state", "badResponse", "Error:", "ApiFailure"})
                QVERIFY2(!text.contains(QLatin1String(internal)), qPrintable(text));
        }
    }

    // Only words the back office itself gave; our fallbacks, codes and transport failures have none.
    void backOfficeWordsOnlyItsOwn_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("words"); // "-": none
        const QJsonObject refused{{"success", false}, {"message", "Cửa hàng đã bị khóa"}};
        QTest::newRow("reply's message") << answered(500, refused) << QString::fromUtf8("Cửa hàng đã bị khóa");
        // A status of 500 and success set to false are not words; without a message the result is
        // none.
        QTest::newRow("reply without one") << answered(500, QJsonObject{{"success", false}}) << "-";
        // A "message" that is not the back office speaking to a shop.
        QTest::newRow("a gateway's page as the message")
            << answered(500, QJsonObject{{"message", "<html><head><title>500</title></head><body>nginx</body></html>"}})
            << "-";
        // The message is a string that contains JSON, not a nested object, so it can only be told
        // apart by its content.
        QTest::newRow("JSON as the message")
            << answered(400, QJsonObject{{"message", R"({"name":["required"]})"}}) << "-";
        // This is the wording that the helper for replies puts into its own exception. Coming back
        // inside a body, it still does not count as words for a shop.
        QTest::newRow("a status line as the message")
            << answered(500, QJsonObject{{"message", "The back office answered with status 500"}}) << "-";
        // The text under "error" is technical detail, so it must not stand in for the absent
        // message.
        QTest::newRow("an error member only")
            << answered(422, QJsonObject{{"success", false}, {"error", "SQLSTATE[23000]: Integrity constraint"}})
            << "-";
        // It reads like the back office, but describe was not called, so nothing marks the text as
        // the back office's.
        QTest::newRow("undescribed: its message is no one's words")
            << std::make_exception_ptr(UnauthorizedException(" Sai mật khẩu ")) << "-";
        QTest::newRow("source's fallback") << std::make_exception_ptr(ServerException("Server error", 401)) << "-";
        QTest::newRow("source's code") << std::make_exception_ptr(ServerException("delete_topping_failed")) << "-";
        QTest::newRow("no answer") << transport(ApiFailureType::ConnectionError) << "-";
        QTest::newRow("no answer, as its kind")
            << std::make_exception_ptr(NetworkException("No internet connection")) << "-";
        QTest::newRow("reader's text") << std::make_exception_ptr(
                                              ServerException("Unexpected error: data: expected object"))
                                       << "-";
        QTest::newRow("our own failure") << std::make_exception_ptr(StateError("no session")) << "-";
        QTest::newRow("described, with words") << described("Failed to x", FailureKind::refused, "Cửa hàng đã bị khóa")
                                               << QString::fromUtf8("Cửa hàng đã bị khóa");
        // The message holds the very text that the row above passes as words. Since describe got
        // none here, the result is none: the message does not fill in for missing words.
        QTest::newRow("described, without words") << described("Cửa hàng đã bị khóa", FailureKind::refused) << "-";
    }
    void backOfficeWordsOnlyItsOwn() {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, words);
        QCOMPARE(backOfficeWords(error).value_or(QStringLiteral("-")), words);
    }

    // A write may have been carried out only when it left whole and no answer said it failed.
    void writesThatMayHaveLanded_data() {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<bool>("landed");
        // The flag for a request that was sent is set apart from the type, so OutcomeUnknown can
        // be tried both ways.
        const auto unanswered = [](ApiFailureType type, bool sent) {
            ApiFailure failure(type, ApiRequest{}, QStringLiteral("socket said no"));
            failure.setRequestSent(sent);
            return std::make_exception_ptr(failure);
        };
        // The same case after a source has described it: a NetworkException of the kind
        // connectionLost with its own flag. It has to give the same verdict as the ApiFailure it
        // corresponds to.
        const auto lost = [](bool left) {
            NetworkException e(QStringLiteral("Connection closed before the answer"));
            e.describe(FailureKind::connectionLost);
            e.setRequestLeft(left);
            return std::make_exception_ptr(e);
        };
        QTest::newRow("closed after a create left") << unanswered(ApiFailureType::OutcomeUnknown, true) << true;
        // The type is the same as in the row above; a request that did not leave whole cannot have
        // been carried out, so the flag decides.
        QTest::newRow("closed before it left whole") << unanswered(ApiFailureType::OutcomeUnknown, false) << false;
        QTest::newRow("lost connection, described, left") << lost(true) << true;
        QTest::newRow("lost connection, described, not left") << lost(false) << false;
        QTest::newRow("refused connection") << unanswered(ApiFailureType::ConnectionError, false) << false;
        // A 422 is a clear refusal, so the write counts as not done.
        QTest::newRow("a refusal") << answered(422, QJsonObject{{"success", false}}) << false;
        // A 504 is an answer, but from a gateway that gave up waiting. The server behind it may
        // still have finished the write, so the verdict is true.
        QTest::newRow("a gateway's answer") << answered(504, QJsonValue()) << true;
    }
    void writesThatMayHaveLanded() {
        QFETCH(std::exception_ptr, error);
        QFETCH(bool, landed);
        QCOMPARE(writeMayHaveLanded(error), landed);
    }

    void sentencePutsTheActionFirst() {
        // Action and reason are joined by a colon. No language is passed, and the reason comes in
        // Vietnamese.
        QCOMPARE(failureSentence(QStringLiteral("Không tải được báo cáo"), answered(500, QJsonValue())),
                 QStringLiteral("Không tải được báo cáo: Máy chủ báo lỗi (mã 500)"));
        // A null pointer means that nothing failed and gives an empty text, not the general
        // sentence.
        QCOMPARE(failureReason(nullptr), QString());
    }
};

QEV_TEST_CLASS(FailureTextTest)
#include "test_failure_text.moc"
