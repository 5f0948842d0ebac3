#include "core/network/back_office_failure.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_failure.h"
#include "core/utils/async.h"

#include <QJsonObject>

namespace qev {

namespace {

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
        if (chosen.isNull()) return QStringLiteral("Server error");
    } else if (body.isString()) {
        chosen = body;
    } else {
        return QStringLiteral("Server error");
    }
    if (!chosen.isString()) return QStringLiteral("Server error (status: %1)").arg(response.statusCode);
    return chosen.toString();
}

[[noreturn]] void raiseReplyFailure(const ApiResponse &response, const BackOfficeFailureRules &rules) {
    const int status = response.statusCode;
    const QString message = replyMessage(response);
    if (status == 401) throw UnauthorizedException(message);
    if (rules.signInStatuses && status == 400) throw ValidationException(message);
    if (rules.signInStatuses && status == 404)
        throw ServerException(QStringLiteral("Endpoint not found. Please check the API URL."), 404);
    throw ServerException(message, status);
}

[[noreturn]] void raiseTransportFailure(const ApiFailure &failure) {
    switch (failure.type()) {
    case ApiFailureType::ConnectionTimeout:
    case ApiFailureType::ReceiveTimeout: throw TimeoutException(QStringLiteral("Request timeout"));
    case ApiFailureType::ConnectionError: throw NetworkException(QStringLiteral("No internet connection"));
    default: {
        const QString own = failure.message().value_or(QString());
        throw NetworkException(own.isEmpty() ? QStringLiteral("Network error occurred") : own);
    }
    }
}

} // namespace

void rethrowBackOfficeFailure(std::exception_ptr error, const BackOfficeFailureRules &rules) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException &) {
        throw;
    } catch (const ApiFailure &failure) {
        if (failure.response()) raiseReplyFailure(*failure.response(), rules);
        raiseTransportFailure(failure);
    } catch (...) {
        throw ServerException(rules.unexpectedPrefix + describeException(std::current_exception()));
    }
}

} // namespace qev
