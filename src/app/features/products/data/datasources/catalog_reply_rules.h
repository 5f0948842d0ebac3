#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

namespace qev {

// The reading and failure rules the discount and topping sources share.
namespace catalogreply {

// A value's text form: text as it is, a number written out (12, not 12.0), a boolean as
// "true"/"false"; a missing, null, list or object value has none.
std::optional<QString> textOf(const QJsonValue &value);
// The text form when it is not empty.
std::optional<QString> nonEmptyTextOf(const QJsonValue &value);
// An amount: a number as it is; text with its "," removed read as a number ("1,500" is 1500);
// anything else, and text that is no number, 0.
double toDouble(const QJsonValue &value);
// A count: a whole number, or text that reads as one, within the 64-bit range; anything else 0.
qint64 countOf(const QJsonValue &value);

// The query every catalog request carries.
QJsonObject locationQuery(qint64 locationId);

// A read's reply: the body when it is an object that does not refuse (`success` the boolean
// false), else none.
std::optional<QJsonObject> acceptedObject(const QJsonValue &body);
// A single record's reply: its `data` object. A body that is not an object fails with
// ServerException `invalidText`, a refusal with the body's message (else `notFoundText`), and a
// `data` that is no object with `notFoundText`.
QJsonObject detailData(const QJsonValue &body, const QString &invalidText, const QString &notFoundText);
// A write's reply: a body that is not an object fails with a StateError `invalidText`, a refusal
// with a StateError of the body's message (else `failedText`). Gives the body.
QJsonObject acceptedWrite(const QJsonValue &body, const QString &invalidText, const QString &failedText);
// A delete's reply: anything but a refusal is done (an empty body too); a refusal fails with a
// StateError of the body's message (else `failedText`).
void acceptedDelete(const QJsonValue &body, const QString &failedText);

// For a read's catch block: a failure of the REST client becomes its AppException kind (404 is
// NotFoundException "Not found"), an AppException passes unchanged, anything else (a state error
// included) becomes a ServerException "<prefix><the failure's text>".
[[noreturn]] void rethrowReadFailure(std::exception_ptr error, const QString &prefix);
// The same for a write or delete, except that state errors (the refusals above, an account
// without session) pass unchanged.
[[noreturn]] void rethrowWriteFailure(std::exception_ptr error, const QString &prefix);

} // namespace catalogreply

} // namespace qev
