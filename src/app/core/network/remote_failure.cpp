#include "core/network/remote_failure.h"

#include "core/exceptions/app_exception.h"
#include "core/network/api_failure.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

namespace qev {

void rethrowRemoteFailure(std::exception_ptr error, const TransportFailureMapping &mapping, const QString &prefix) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException &) {
        throw;
    } catch (const ApiFailure &) {
        rethrowAsAppException(std::current_exception(), mapping);
    } catch (const std::exception &e) {
        throw ServerException(prefix + QString::fromUtf8(e.what()));
    } catch (...) {
        throw ServerException(prefix + QStringLiteral("unknown error"));
    }
}

bool isRefusal(const QJsonObject &body) {
    const QJsonValue success = body.value(QStringLiteral("success"));
    return success.isBool() && !success.toBool();
}

QString bodyMessageOr(const QJsonObject &body, const QString &fallback) {
    const QJsonValue message = body.value(QStringLiteral("message"));
    if (message.isUndefined() || message.isNull()) return fallback;
    if (message.isObject() || message.isArray()) return QString::fromUtf8(JsonWriter::compact(message));
    return json::lenientText(message);
}

QJsonObject requireAcceptedObject(const QJsonValue &body, const QString &invalidText, const QString &fallback) {
    if (!body.isObject()) throw ServerException(invalidText);
    const QJsonObject object = body.toObject();
    if (isRefusal(object)) throw ServerException(bodyMessageOr(object, fallback));
    return object;
}

} // namespace qev
