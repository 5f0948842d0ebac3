#include "features/products/data/datasources/catalog_reply_rules.h"

#include "core/exceptions/app_exception.h"
#include "core/exceptions/state_error.h"
#include "core/network/remote_failure.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/json_readers.h"

#include <cmath>

namespace qev {

namespace catalogreply {

namespace {
// The standard mapping: 404 is "Not found", the body's message else "Server error".
const TransportFailureMapping kMapping{};
} // namespace

std::optional<QString> textOf(const QJsonValue &value) {
    if (value.isString() || value.isDouble() || value.isBool()) return json::lenientText(value);
    return std::nullopt;
}

std::optional<QString> nonEmptyTextOf(const QJsonValue &value) {
    std::optional<QString> text = textOf(value);
    if (text && text->isEmpty()) text.reset();
    return text;
}

double toDouble(const QJsonValue &value) {
    if (value.isDouble()) return value.toDouble();
    const std::optional<QString> text = textOf(value);
    if (!text) return 0;
    bool ok = false;
    const double number = QString(*text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0;
}

qint64 countOf(const QJsonValue &value) {
    // The checked conversion: a count of 2^63 or more (or one with a fraction) is no count.
    return json::checkedInteger(value).value_or(0);
}

QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

std::optional<QJsonObject> acceptedObject(const QJsonValue &body) {
    if (!body.isObject() || isRefusal(body.toObject())) return std::nullopt;
    return body.toObject();
}

namespace {
// A refused write: the back office's words when it gave some, else our code for it.
[[noreturn]] void throwRefusal(const QJsonObject &body, const QString &failedText) {
    const QString message = bodyMessageOr(body, QString());
    if (message.trimmed().isEmpty()) throw StateError(failedText);
    throw StateRefusal(message);
}
} // namespace

QJsonObject detailData(const QJsonValue &body, const QString &invalidText, const QString &notFoundText) {
    const QJsonObject object = requireAcceptedObject(body, invalidText, notFoundText);
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (!data.isObject()) throwDescribed(ServerException(notFoundText), FailureKind::notFound);
    return data.toObject();
}

QJsonObject acceptedWrite(const QJsonValue &body, const QString &invalidText, const QString &failedText) {
    if (!body.isObject()) throw StateError(invalidText);
    const QJsonObject object = body.toObject();
    if (isRefusal(object)) throwRefusal(object, failedText);
    return object;
}

void acceptedDelete(const QJsonValue &body, const QString &failedText) {
    if (body.isObject() && isRefusal(body.toObject())) throwRefusal(body.toObject(), failedText);
}

void rethrowReadFailure(std::exception_ptr error, const QString &prefix) {
    rethrowRemoteFailure(error, kMapping, prefix);
}

void rethrowWriteFailure(std::exception_ptr error, const QString &prefix) {
    try {
        std::rethrow_exception(error);
    } catch (const StateError &) {
        throw;
    } catch (...) {
        rethrowRemoteFailure(std::current_exception(), kMapping, prefix);
    }
}

} // namespace catalogreply

} // namespace qev
