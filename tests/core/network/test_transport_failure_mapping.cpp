/*
 * Builds failures of the REST client and checks what the application sees after mapping: the
 * exception kind, message, code and whether the request had left. The large table describes each
 * case in text; typeNamed and mappingWith turn that text into a failure type and a mapping, and
 * mapsFailures assembles the ApiFailure for mapTransportFailure. A smaller table sends one failure
 * through two mappings and through rethrowBackOfficeFailure, expecting the same kind from each.
 * The last test covers rethrowAsAppException, which hands its result on by throwing.
 */
#include "app_exception_kind.h"
#include "core/exceptions/app_exception.h"
#include "core/network/api_failure.h"
#include "core/network/back_office_failure.h"
#include "core/network/transport_failure_mapping.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace qev;

// The macro specialises a Qt template, so it has to stand at global scope with the qualified name.
// It lets FailureKind be a column of a test table.
Q_DECLARE_METATYPE(qev::FailureKind)

namespace {
// Lets rows write JSON without escapes: {'message':'m'} becomes {"message":"m"}. Each single quote
// is replaced, so a text in a row cannot contain an apostrophe.
QByteArray j(const char *text) { return QByteArray(text).replace('\'', '"'); }

// Finds the type by comparing the name with apiFailureTypeName of each candidate, so the tables
// use the names the client itself gives its types.
ApiFailureType typeNamed(const QString &name) {
    // The candidates are listed by hand; a new failure type must be added here before a row can
    // name it.
    for (auto type : {ApiFailureType::ConnectionTimeout, ApiFailureType::SendTimeout, ApiFailureType::ReceiveTimeout,
                      ApiFailureType::BadCertificate, ApiFailureType::BadResponse, ApiFailureType::Cancelled,
                      ApiFailureType::ConnectionError, ApiFailureType::OutcomeUnknown, ApiFailureType::Unknown}) {
        if (apiFailureTypeName(type) == name) return type;
    }
    // A misspelt type name ends the whole test program, not just its row. As qFatal does not
    // return, no value is needed after it.
    qFatal("unknown failure type");
}

// Each variant switches on one flag and an empty list leaves all of them off, which is the
// standard mapping. A variant name not listed here is ignored silently, so a misspelt one would
// run its row with the standard mapping.
TransportFailureMapping mappingWith(const QStringList &variants) {
    TransportFailureMapping m;
    // Set for every row, so the 404 rows show when this text wins over the body's message, when
    // the body's message wins, and when neither is used.
    m.notFoundText = QStringLiteral("Product not found");
    m.messageFromErrorAndData = variants.contains(QLatin1String("errorAndData"));
    m.textBodyAsMessage = variants.contains(QLatin1String("textBody"));
    m.appendResponseBody = variants.contains(QLatin1String("appendBody"));
    m.notFoundKeepsServerMessage = variants.contains(QLatin1String("404KeepsMessage"));
    m.badRequestAsValidation = variants.contains(QLatin1String("400Validation"));
    m.statusInUnreadableMessage = variants.contains(QLatin1String("statusIfUnreadable"));
    m.networkOrServerOnly = variants.contains(QLatin1String("networkOrServer"));
    return m;
}
} // namespace

// The standard mapping and each variant, one table: a failure of the REST client in, the kind,
// message and code out.
class TransportFailureMappingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mapsFailures_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<QByteArray>("body");
        // A null string here means the client gave no message of its own, which differs from an
        // empty one. Most rows pass "x" so that it would show up if it leaked into a result that
        // should not use it.
        QTest::addColumn<QString>("ownMessage");
        QTest::addColumn<QStringList>("variants");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code"); // null: no code

        // A null QString does two jobs in the rows: no message of the client's own, and no code
        // expected.
        const QString none;
        const QStringList standard;
        auto row = [&](const char *name, const char *type, int status, QByteArray body, QString own,
                       QStringList variants, const char *kind, QString message, QString code) {
            QTest::newRow(name) << QString::fromLatin1(type) << status << body << own << variants
                                << QString::fromLatin1(kind) << message << code;
        };

        // Without an answer.
        row("connect time-out", "connectionTimeout", 0, {}, "x", standard, "Timeout", "Request timeout", "TIMEOUT");
        row("send time-out", "sendTimeout", 0, {}, "x", standard, "Timeout", "Request timeout", "TIMEOUT");
        row("receive time-out", "receiveTimeout", 0, {}, "x", standard, "Timeout", "Request timeout", "TIMEOUT");
        // The client's own "Connection refused" must be replaced by the fixed text, whereas an
        // unknown failure further down keeps its message.
        row("connection error", "connectionError", 0, {}, "Connection refused", standard, "Network",
            "No internet connection", none);
        row("cancelled", "cancelled", 0, {}, "x", standard, "Network", "Request cancelled", none);
        row("connection closed before the answer to a create", "outcomeUnknown", 0, {}, "x", standard, "Network",
            "Connection closed before the answer", none);
        row("other keeps its message", "unknown", 0, {}, "TLS broke", standard, "Network", "TLS broke", none);
        row("other without message takes fallback", "badCertificate", 0, {}, none, standard, "Network",
            "Network error occurred", none);

        // With an answer.
        row("401 with message", "badResponse", 401, j("{'message':'Token expired'}"), "x", standard, "Unauthorized",
            "Token expired", "UNAUTHORIZED");
        row("401 without message", "badResponse", 401, j("{'success':false}"), "x", standard, "Unauthorized",
            "Server error", "UNAUTHORIZED");
        row("404 takes the source's text over the body's", "badResponse", 404, j("{'message':'no such row'}"), "x",
            standard, "NotFound", "Product not found", "NOT_FOUND");
        // A server failure has the status digits as its code, here "500", instead of a name such
        // as NOT_FOUND.
        row("500 with message", "badResponse", 500, j("{'message':'DB down'}"), "x", standard, "Server", "DB down",
            "500");
        row("502 html page", "badResponse", 502, "<html>Bad gateway</html>", "x", standard, "Server", "Server error",
            "502");
        row("400 is a server failure by default", "badResponse", 400, j("{'message':'bad'}"), "x", standard, "Server",
            "bad", "400");
        row("message null counts as absent", "badResponse", 500, j("{'message':null}"), "x", standard, "Server",
            "Server error", "500");
        row("numeric message as text", "badResponse", 500, j("{'message':42}"), "x", standard, "Server", "42", "500");
        // A failure can carry a 2xx status. Although the body says UNAUTHORIZED and mapsFailures
        // attaches an UnauthorizedException as the cause, the result is a server failure with code
        // "200".
        row("invalid session answer maps by its 2xx status", "badResponse", 200,
            j("{'success':false,'code':'UNAUTHORIZED','message':'Invalid token'}"), "x", standard, "Server",
            "Invalid token", "200");

        // Variants.
        row("error member", "badResponse", 500, j("{'error':'bad sku'}"), "x", {"errorAndData"}, "Server", "bad sku",
            "500");
        row("data member after error", "badResponse", 500, j("{'data':'why'}"), "x", {"errorAndData"}, "Server", "why",
            "500");
        // With both members present, message wins over error even though the variant allows error
        // as a source.
        row("message first", "badResponse", 500, j("{'message':'m','error':'e'}"), "x", {"errorAndData"}, "Server", "m",
            "500");
        // The body is a JSON string, quotes included. Its parsed value has no quotes, hence the
        // expected message without them.
        row("text body as message", "badResponse", 500, "\"plain text\"", "x", {"textBody"}, "Server", "plain text",
            "500");
        row("response appended", "badResponse", 500, j("{'message':'m'}"), "x", {"appendBody"}, "Server",
            "m\nResponse: {\"message\":\"m\"}", "500");
        row("404 keeps server message", "badResponse", 404, j("{'message':'gone'}"), "x", {"404KeepsMessage"},
            "NotFound", "gone", "NOT_FOUND");
        row("400 as validation", "badResponse", 400, j("{'message':'name required'}"), "x", {"400Validation"},
            "Validation", "name required", "VALIDATION_ERROR");
        row("unreadable body names the status", "badResponse", 503, "<html>", "x", {"statusIfUnreadable"}, "Server",
            "Server error (status: 503)", "503");
        // This variant keeps the client's own message for a time-out and gives no code, where the
        // standard mapping answers "Request timeout" with TIMEOUT.
        row("network-or-server: time-out is network", "receiveTimeout", 0, {}, "No answer", {"networkOrServer"},
            "Network", "No answer", none);
        row("network-or-server: no message takes fallback", "connectionError", 0, {}, none, {"networkOrServer"},
            "Network", "Network error occurred", none);
        row("network-or-server: closed before the answer keeps its message", "outcomeUnknown", 0, {}, "closed",
            {"networkOrServer"}, "Network", "closed", none);
        // The variant has no separate kind for 401, so the code falls back to the status digits
        // instead of UNAUTHORIZED.
        row("network-or-server: 401 is server", "badResponse", 401, j("{'message':'m'}"), "x", {"networkOrServer"},
            "Server", "m", "401");
        // The not-found text is set here as well, yet the generic text is expected because this
        // variant treats 404 like any other server failure.
        row("network-or-server: 404 is server", "badResponse", 404, j("{}"), "x", {"networkOrServer"}, "Server",
            "Server error", "404");
    }

    // Rebuilds the client's failure from the row, maps it once and compares kind, message and
    // code. The request path is only filler for the failure; no expected value contains it.
    void mapsFailures() {
        QFETCH(QString, type);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, ownMessage);
        QFETCH(QStringList, variants);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, code);

        ApiRequest request;
        request.path = QStringLiteral("/api/product/1");
        std::optional<ApiResponse> response;
        std::exception_ptr cause;
        // Status 0 leaves the response unset, which is how a failure without an answer reaches the
        // mapping.
        if (status > 0) {
            response.emplace();
            response->request = request;
            response->statusCode = status;
            response->rawBody = body;
            QJsonParseError error{};
            // QJsonDocument accepts only an object or array at the top level, so the body is
            // wrapped in brackets and the first element taken. "plain text" in quotes thus parses
            // as a string, while <html> becomes [<html>], fails to parse and is kept as text.
            const QJsonDocument doc = QJsonDocument::fromJson('[' + body + ']', &error);
            response->data = error.error == QJsonParseError::NoError ? doc.array().first()
                                                                     : QJsonValue(QString::fromUtf8(body));
            if (status == 200) cause = std::make_exception_ptr(UnauthorizedException("Invalid token"));
        }
        // Turns the row's null string into an absent message; an empty string would still count as
        // a message.
        const ApiFailure failure(typeNamed(type), request,
                                 ownMessage.isNull() ? std::nullopt : std::optional(ownMessage), response, cause);

        const auto mapped = mapTransportFailure(failure, mappingWith(variants));
        QCOMPARE(appExceptionKind(*mapped), kind);
        QCOMPARE(mapped->message(), message);
        QCOMPARE(mapped->code().value_or(QString()), code);
        // The line above cannot tell an absent code from an empty one, since a null QString equals
        // an empty one. This check separates them.
        QCOMPARE(mapped->code().has_value(), !code.isNull());
    }

    // What happened and whether the request had left, the same through both mappings: a failure
    // without an answer keeps what the transport saw, an answer always left.
    void kindAndRequestLeft_data() {
        QTest::addColumn<QString>("type");
        // What the transport recorded goes in here; the column left is what the mapped failure
        // must report.
        QTest::addColumn<bool>("sent");
        QTest::addColumn<int>("status"); // 0: no answer
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<bool>("left");
        QTest::newRow("refused connection") << "connectionError" << false << 0 << FailureKind::noConnection << false;
        QTest::newRow("closed after a create left")
            << "outcomeUnknown" << true << 0 << FailureKind::connectionLost << true;
        QTest::newRow("closed while a create was being written")
            << "outcomeUnknown" << false << 0 << FailureKind::connectionLost << false;
        QTest::newRow("no answer in time after it left")
            << "receiveTimeout" << true << 0 << FailureKind::timeout << true;
        // Sent is false on purpose: an answer proves that the request left, so the mapped failure
        // must say true regardless of the flag.
        QTest::newRow("an answer") << "badResponse" << false << 500 << FailureKind::serverError << true;
    }
    void kindAndRequestLeft() {
        QFETCH(QString, type);
        QFETCH(bool, sent);
        QFETCH(int, status);
        QFETCH(FailureKind, kind);
        QFETCH(bool, left);
        std::optional<ApiResponse> response;
        if (status > 0) {
            response.emplace();
            response->statusCode = status;
            response->data = QJsonObject{{"message", "m"}};
        }
        ApiFailure failure(typeNamed(type), ApiRequest{}, QStringLiteral("x"), response);
        failure.setRequestSent(sent);

        // The second mapping reduces the exception types to network and server, but kind() and
        // requestLeft() must not lose detail: a receive time-out still has to report
        // FailureKind::timeout.
        for (const TransportFailureMapping &mapping : {TransportFailureMapping{}, mappingWith({"networkOrServer"})}) {
            const auto mapped = mapTransportFailure(failure, mapping);
            QCOMPARE(mapped->kind(), kind);
            QCOMPARE(mapped->requestLeft(), left);
        }
        try {
            rethrowBackOfficeFailure(std::make_exception_ptr(failure), {});
        } catch (const AppException &e) {
            QCOMPARE(e.kind(), kind);
            QCOMPARE(e.requestLeft(), left);
        }
    }

    // In a data source's catch block: kinds pass unchanged, client failures are thrown as their
    // kind, anything else goes on as it is.
    void rethrowKeepsKindsAndMapsClientFailures() {
        // Folds the thrown exception into one string. The prefix shows which handler caught it, so
        // "foreign:boom" proves that the runtime_error was not turned into an AppException.
        const auto caught = [](std::exception_ptr error) -> QString {
            try {
                rethrowAsAppException(error);
            } catch (const AppException &e) {
                return appExceptionKind(e) + QLatin1Char(':') + e.message();
            } catch (const std::exception &e) {
                return QStringLiteral("foreign:") + QString::fromUtf8(e.what());
            }
        };
        QCOMPARE(caught(std::make_exception_ptr(ValidationException("v"))), QStringLiteral("Validation:v"));
        // The client's own "refused" gives way to the fixed text, as in the standard mapping.
        QCOMPARE(caught(std::make_exception_ptr(
                     ApiFailure(ApiFailureType::ConnectionError, ApiRequest{}, QStringLiteral("refused")))),
                 QStringLiteral("Network:No internet connection"));
        QCOMPARE(caught(std::make_exception_ptr(std::runtime_error("boom"))), QStringLiteral("foreign:boom"));
    }
};

QEV_TEST_CLASS(TransportFailureMappingTest)
#include "test_transport_failure_mapping.moc"
