/*
 * Sorts the exception a back-office call ended with and throws it again as an AppException.
 * rethrowBackOfficeFailure rethrows the stored exception to pick a handler by its type: an
 * ApiFailure that carries a response goes to raiseReplyFailure, one without to
 * raiseTransportFailure. Both end in throwFailure, which records whether the request had left
 * before the error is thrown with its kind. No state is kept between calls.
 */
#include "core/network/back_office_failure.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_failure.h"
#include "core/network/remote_failure.h"
#include "core/utils/async.h"
#include "core/utils/json_readers.h"

#include <QDebug>
#include <QJsonObject>

namespace qev {

namespace {

// An object body is searched for "message", then "error"; with {"message": null, "error": "Out of
// stock"} the null is passed over and "Out of stock" is returned. An empty string counts as found
// and is returned as it is.
QString replyMessage(const ApiResponse &response) {
    const QJsonValue &body = response.data;
    QJsonValue chosen;
    if (body.isObject()) {
        const QJsonObject object = body.toObject();
        for (const char *key : {"message", "error"}) {
            const QJsonValue v = object.value(QLatin1String(key));
            if (!v.isUndefined() && !v.isNull()) {
                chosen = v;
                break;
            }
        }
        // A default QJsonValue is null, so this holds exactly when neither key had a usable value.
        if (chosen.isNull()) return QStringLiteral("Server error");
    } else if (body.isString()) {
        chosen = body;
    } else {
        return QStringLiteral("Server error");
    }
    if (!chosen.isString()) return QStringLiteral("Server error (status: %1)").arg(response.statusCode);
    return chosen.toString();
}

// `error` described, saying whether the request had left whole, thrown as its own class.
template<typename E>
[[noreturn]] void throwFailure(E error, bool requestLeft, FailureKind kind, std::optional<QString> words = {}) {
    // Set before the throw, since throwDescribed does not return. E is the concrete class, so
    // callers can still catch a TimeoutException as such.
    error.setRequestLeft(requestLeft);
    throwDescribed(std::move(error), kind, std::move(words));
}

// The back office answered, so the request had left.
[[noreturn]] void raiseReplyFailure(const ApiResponse &response, const BackOfficeFailureRules &rules) {
    const int status = response.statusCode;
    const QString message = replyMessage(response);
    // Only a JSON body's message is the back office speaking: a text body may be a proxy's.
    const QJsonObject body = response.data.toObject();
    // toObject() gives an empty object for a text body, so that text can end up in the message but
    // is never offered here as words.
    const std::optional<QString> words = replyWords(body);
    // Tested before the sign-in rules, so a 401 means signed out under either setting.
    if (status == 401) throwFailure(UnauthorizedException(message), true, FailureKind::signedOut, words);
    if (rules.signInStatuses && status == 400)
        throwFailure(ValidationException(message), true, FailureKind::invalidInput, words);
    if (rules.signInStatuses && status == 404)
        throwFailure(ServerException(QStringLiteral("Endpoint not found. Please check the API URL."), 404), true,
                     FailureKind::serverError);
    // A 2xx here is one an interceptor refused (a session the back office no longer takes).
    const FailureKind kind = response.isSuccess() ? FailureKind::refused : FailureKind::serverError;
    // A refusal recognised in the body outranks the kind derived from the status: an unrecognised
    // 500 is serverError, an unrecognised 200 is refused, yet both keep their status as code.
    throwFailure(ServerException(message, status), true, knownRefusalKind(body).value_or(kind), words);
}

[[noreturn]] void raiseTransportFailure(const ApiFailure &failure) {
    const bool left = failure.requestSent();
    // The cases need no break because throwFailure never returns.
    switch (failure.type()) {
    case ApiFailureType::ConnectionTimeout:
    case ApiFailureType::ReceiveTimeout:
        throwFailure(TimeoutException(QStringLiteral("Request timeout")), left, FailureKind::timeout);
    case ApiFailureType::ConnectionError:
        throwFailure(NetworkException(QStringLiteral("No internet connection")), left, FailureKind::noConnection);
    case ApiFailureType::OutcomeUnknown:
        throwFailure(NetworkException(QStringLiteral("Connection closed before the answer")), left,
                     FailureKind::connectionLost);
    // The class is NetworkException for every type left, and only the kind tells them apart: a
    // SendTimeout without a message becomes "Network error occurred" with kind timeout.
    default: {
        const QString own = failure.message().value_or(QString());
        const FailureKind kind = failure.type() == ApiFailureType::Cancelled        ? FailureKind::cancelled
                                 : failure.type() == ApiFailureType::BadCertificate ? FailureKind::badCertificate
                                 : failure.type() == ApiFailureType::SendTimeout    ? FailureKind::timeout
                                                                                    : FailureKind::noConnection;
        throwFailure(NetworkException(own.isEmpty() ? QStringLiteral("Network error occurred") : own), left, kind);
    }
    }
}

} // namespace

// `error` must hold an exception, as rethrowing a null pointer is undefined.
void rethrowBackOfficeFailure(std::exception_ptr error, const BackOfficeFailureRules &rules) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException &) {
        // A bare throw keeps the object's own class and everything set on it.
        throw;
    } catch (const ApiFailure &failure) {
        // What these two throw leaves the function at once; the handlers below do not see it, so
        // no prefix is added.
        if (failure.response()) raiseReplyFailure(*failure.response(), rules);
        raiseTransportFailure(failure);
    } catch (const JsonReadError &) {
        // A reply of the right form with a value the readers refuse.
        const QString detail = rules.unexpectedPrefix + describeException(std::current_exception());
        qWarning().noquote() << "A reply could not be read:" << detail;
        throwDescribed(ServerException(detail), FailureKind::unreadableReply);
    } catch (...) {
        const QString detail = rules.unexpectedPrefix + describeException(std::current_exception());
        qWarning().noquote() << "A back-office call failed in this app:" << detail;
        throwDescribed(ServerException(detail), FailureKind::unknown);
    }
}

} // namespace qev
