/*
 * Turns loosely typed JSON values into text, amounts and counts, and gives failed catalog requests
 * a common form. The value readers answer nullopt or 0 for what they cannot read, whereas
 * recordData() and rethrowFailure() throw.
 */
#include "features/products/data/datasources/catalog_reply_rules.h"

#include "core/exceptions/app_exception.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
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
    // Empty text becomes nullopt, so callers need a single test for a usable value.
    if (text && text->isEmpty()) text.reset();
    return text;
}

std::optional<double> amountOf(const QJsonValue &value) {
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? std::optional<double>(value.toDouble()) : std::nullopt;
    if (!value.isString()) return std::nullopt;
    bool ok = false;
    const double number = value.toString().remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? std::optional<double>(number) : std::nullopt;
}

double toDouble(const QJsonValue &value) { return amountOf(value).value_or(0); }

qint64 countOf(const QJsonValue &value) {
    // The checked conversion: a count of 2^63 or more (or one with a fraction) is no count.
    return json::checkedInteger(value).value_or(0);
}

QJsonObject locationQuery(qint64 locationId) { return QJsonObject{{QStringLiteral("locationId"), locationId}}; }

QJsonObject recordData(const ApiResponse &response, const QString &detail, const QString &notFoundText) {
    // accepted() has already thrown for a refusal or a wrong shape, so a non-object here means
    // null or absent `data`.
    const QJsonValue data = reply::accepted(response, reply::Data::objectOrNull, detail).value(QLatin1String("data"));
    if (!data.isObject()) throwDescribed(ServerException(notFoundText), FailureKind::notFound);
    return data.toObject();
}

void rethrowFailure(std::exception_ptr error, const QString &prefix) { rethrowRemoteFailure(error, kMapping, prefix); }

} // namespace catalogreply

} // namespace qev
