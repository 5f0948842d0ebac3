#include "core/network/transport_failure_mapping.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_failure.h"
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

QString serverMessage(const ApiResponse &response, const TransportFailureMapping &mapping) {
    const QJsonValue &body = response.data;
    QString message;
    if (body.isObject()) {
        const QJsonObject object = body.toObject();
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
    if (message.isNull()) message = QStringLiteral("Server error");
    if (mapping.appendResponseBody) message += QStringLiteral("\nResponse: ") + bodyText(response);
    return message;
}

} // namespace

std::unique_ptr<AppException> mapTransportFailure(const ApiFailure &failure, const TransportFailureMapping &mapping) {
    if (!failure.response()) {
        const QString own = failure.message().value_or(QString());
        const QString ownOrFallback = own.isEmpty() ? mapping.fallbackText : own;
        if (mapping.networkOrServerOnly) return std::make_unique<NetworkException>(ownOrFallback);
        switch (failure.type()) {
        case ApiFailureType::ConnectionTimeout:
        case ApiFailureType::SendTimeout:
        case ApiFailureType::ReceiveTimeout:
            return std::make_unique<TimeoutException>(QStringLiteral("Request timeout"));
        case ApiFailureType::ConnectionError:
            return std::make_unique<NetworkException>(QStringLiteral("No internet connection"));
        case ApiFailureType::Cancelled: return std::make_unique<NetworkException>(QStringLiteral("Request cancelled"));
        default: return std::make_unique<NetworkException>(ownOrFallback);
        }
    }

    const ApiResponse &response = *failure.response();
    const int status = response.statusCode;
    const QString message = serverMessage(response, mapping);
    if (mapping.networkOrServerOnly) return std::make_unique<ServerException>(message, status);
    if (status == 401) return std::make_unique<UnauthorizedException>(message);
    if (status == 404) {
        return std::make_unique<NotFoundException>(mapping.notFoundKeepsServerMessage ? message : mapping.notFoundText);
    }
    if (status == 400 && mapping.badRequestAsValidation) {
        return std::make_unique<ValidationException>(message);
    }
    return std::make_unique<ServerException>(message, status);
}

void rethrowAsAppException(std::exception_ptr error, const TransportFailureMapping &mapping) {
    // AppException kinds and foreign failures leave here as they came.
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        mapTransportFailure(failure, mapping)->raise();
    }
    std::terminate(); // not reached: every path above throws
}

} // namespace qev
