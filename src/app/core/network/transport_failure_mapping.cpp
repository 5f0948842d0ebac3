/*
 * Maps an ApiFailure to an AppException with a kind, a message and a mark of whether the request
 * had left. mapTransportFailure splits on whether a response is attached: without one,
 * unansweredFailure goes by the failure's type; with one, the status picks the exception class,
 * serverMessage builds its text and answeredKind settles the kind. The switches in
 * TransportFailureMapping change class and text, while the kind is set beside them.
 * rethrowAsAppException is the entry for catch blocks.
 */
#include "core/network/transport_failure_mapping.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_failure.h"
#include "core/network/remote_failure.h"
#include "core/utils/json_writer.h"

#include <QJsonObject>

namespace qev {

namespace {

QString valueText(const QJsonValue &value) {
    return value.isString() ? value.toString() : QString::fromUtf8(JsonWriter::compact(value));
}

// The body's own text, as the response showed it.
QString bodyText(const ApiResponse &response) {
    if (!response.rawBody.isEmpty()) return QString::fromUtf8(response.rawBody);
    return valueText(response.data);
}

// The first source that yields a value wins, and the appended body comes last, so it follows the
// default text too.
QString serverMessage(const ApiResponse &response, const TransportFailureMapping &mapping) {
    const QJsonValue &body = response.data;
    QString message;
    if (body.isObject()) {
        const QJsonObject object = body.toObject();
        // Order is priority. For a body with a null "message" and "error" set to "E", the result
        // is "E" when messageFromErrorAndData is on and "Server error" when it is off.
        QStringList keys{QStringLiteral("message")};
        if (mapping.messageFromErrorAndData) keys << QStringLiteral("error") << QStringLiteral("data");
        for (const QString &key : keys) {
            const QJsonValue v = object.value(key);
            if (!v.isNull() && !v.isUndefined()) {
                message = valueText(v);
                break;
            }
        }
    } else if (mapping.textBodyAsMessage && body.isString()) {
        message = body.toString();
    } else if (mapping.statusInUnreadableMessage) {
        message = QStringLiteral("Server error (status: %1)").arg(response.statusCode);
    }
    // A null string means no branch above set a message, as for an object without a usable key.
    if (message.isNull()) message = QStringLiteral("Server error");
    if (mapping.appendResponseBody) message += QStringLiteral("\nResponse: ") + bodyText(response);
    return message;
}

} // namespace

namespace {

// The kind is set even where networkOrServerOnly leaves the exception unbuilt. A ReceiveTimeout
// gives a TimeoutException "Request timeout" by default; with that switch it becomes a
// NetworkException with the failure's own message or the fallback, and its kind is timeout both
// ways.
std::unique_ptr<AppException> unansweredFailure(const ApiFailure &failure, const TransportFailureMapping &mapping) {
    const QString own = failure.message().value_or(QString());
    const QString ownOrFallback = own.isEmpty() ? mapping.fallbackText : own;
    std::unique_ptr<AppException> mapped;
    // Also the result for ConnectionError and for the types that reach the default branch.
    FailureKind kind = FailureKind::noConnection;
    switch (failure.type()) {
    case ApiFailureType::ConnectionTimeout:
    case ApiFailureType::SendTimeout:
    case ApiFailureType::ReceiveTimeout:
        kind = FailureKind::timeout;
        if (!mapping.networkOrServerOnly)
            mapped = std::make_unique<TimeoutException>(QStringLiteral("Request timeout"));
        break;
    case ApiFailureType::ConnectionError:
        if (!mapping.networkOrServerOnly)
            mapped = std::make_unique<NetworkException>(QStringLiteral("No internet connection"));
        break;
    case ApiFailureType::OutcomeUnknown:
        kind = FailureKind::connectionLost;
        if (!mapping.networkOrServerOnly)
            mapped = std::make_unique<NetworkException>(QStringLiteral("Connection closed before the answer"));
        break;
    case ApiFailureType::Cancelled:
        kind = FailureKind::cancelled;
        if (!mapping.networkOrServerOnly)
            mapped = std::make_unique<NetworkException>(QStringLiteral("Request cancelled"));
        break;
    case ApiFailureType::BadCertificate: kind = FailureKind::badCertificate; break;
    default: break;
    }
    // Catches the cases that built nothing: a bad certificate, a type not listed above, and the
    // listed ones under networkOrServerOnly.
    if (!mapped) mapped = std::make_unique<NetworkException>(ownOrFallback);
    mapped->describe(kind);
    mapped->setRequestLeft(failure.requestSent());
    return mapped;
}

// What an answer with a failing status says happened: the kind of a refusal's code the app
// knows, a refusal for a 2xx an interceptor refused, else the kind of the status.
FailureKind answeredKind(const ApiResponse &response, FailureKind byStatus) {
    // A known code outranks the status: a 400 whose message is "error_product_code_exists" becomes
    // productCodeTaken, not invalidInput.
    if (response.data.isObject())
        if (const auto known = knownRefusalKind(response.data.toObject())) return *known;
    // A 2xx can arrive here as a failure: requireJsonReply throws one for a web page sent with
    // status 200, and as its data is no object the kind is unreadableReply.
    if (response.isSuccess()) return response.data.isObject() ? FailureKind::refused : FailureKind::unreadableReply;
    return byStatus;
}

} // namespace

std::unique_ptr<AppException> mapTransportFailure(const ApiFailure &failure, const TransportFailureMapping &mapping) {
    if (!failure.response()) return unansweredFailure(failure, mapping);

    const ApiResponse &response = *failure.response();
    const int status = response.statusCode;
    const QString message = serverMessage(response, mapping);
    // Only a JSON body's message is the back office speaking: a text body may be a proxy's.
    const std::optional<QString> words = response.data.isObject() ? replyWords(response.data.toObject())
                                                                  : std::optional<QString>();
    std::unique_ptr<AppException> mapped;
    FailureKind kind = FailureKind::serverError;
    // Must stay the first test, as it overrides the status branches. A 404 then gives a
    // ServerException, and its kind starts as serverError because the notFound branch is skipped.
    if (mapping.networkOrServerOnly) {
        mapped = std::make_unique<ServerException>(message, status);
    } else if (status == 401) {
        mapped = std::make_unique<UnauthorizedException>(message);
    } else if (status == 404) {
        // The fixed text replaces the server's message in the exception only; readable words from
        // the body are still attached below.
        mapped = std::make_unique<NotFoundException>(mapping.notFoundKeepsServerMessage ? message
                                                                                        : mapping.notFoundText);
        kind = FailureKind::notFound;
    } else if (status == 400 && mapping.badRequestAsValidation) {
        mapped = std::make_unique<ValidationException>(message);
        kind = FailureKind::invalidInput;
    } else {
        mapped = std::make_unique<ServerException>(message, status);
    }
    // 401 is settled before answeredKind is asked, so neither a known code in the body nor
    // networkOrServerOnly changes signedOut.
    mapped->describe(status == 401 ? FailureKind::signedOut : answeredKind(response, kind), words);
    // An answer proves that the request went out, so the failure's own flag is not needed here.
    mapped->setRequestLeft(true);
    return mapped;
}

void rethrowAsAppException(std::exception_ptr error, const TransportFailureMapping &mapping) {
    // AppException kinds and foreign failures leave here as they came.
    try {
        // Needs a pointer that holds an exception. Types other than ApiFailure find no handler
        // below and pass straight through to the caller.
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        // Throwing the dereferenced pointer would copy just the AppException part and lose the
        // derived class, so the throw is left to raise().
        mapTransportFailure(failure, mapping)->raise();
    }
    std::terminate(); // not reached: every path above throws
}

} // namespace qev
