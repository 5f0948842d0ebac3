#pragma once

#include "core/network/api_response.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

namespace qev {

// The reading and failure rules the discount and topping sources share. Every reply is read
// through the one reader (core/network/reply_reader.h): a refusal, a body that is not a JSON
// object or a `data` of another shape fails, described, and is never read as an empty list.
namespace catalogreply {

// A value's text form: text as it is, a number written out (12, not 12.0; a whole number with
// every digit), a boolean as "true"/"false"; a missing, null, list or object value has none.
std::optional<QString> textOf(const QJsonValue &value);
// The text form when it is not empty.
std::optional<QString> nonEmptyTextOf(const QJsonValue &value);
// An amount: a finite number as it is; text with its "," removed read as a number ("1,500" is
// 1500); none for anything else, and for text that is no number.
std::optional<double> amountOf(const QJsonValue &value);
// amountOf, 0 where there is none.
double toDouble(const QJsonValue &value);
// A count: a whole number, or text that reads as one, within the 64-bit range; anything else 0.
qint64 countOf(const QJsonValue &value);

// The query every catalog request carries.
QJsonObject locationQuery(qint64 locationId);

// A single record's reply, read as reply::accepted with an object or nothing under `data`: the
// record, or, when `data` is null or absent, a failure described as not found (`notFoundText`
// its detail).
QJsonObject recordData(const ApiResponse &response, const QString &detail, const QString &notFoundText);

// For any operation's catch block: a failure of the REST client becomes its AppException kind
// (404 is NotFoundException "Not found"), a described failure passes unchanged, anything else (an
// account without session included) becomes a ServerException "<prefix><the failure's text>"
// described as this app's own.
[[noreturn]] void rethrowFailure(std::exception_ptr error, const QString &prefix);

} // namespace catalogreply

} // namespace qev
