#pragma once

#include <QJsonObject>
#include <QString>

#include <exception>

namespace qev {

struct TransportFailureMapping;

// The failure rule the catalog and customer sources share, for an operation's catch block: a
// failure of the REST client becomes its AppException kind, an AppException (the operation's own
// refusals included) passes unchanged, and anything else (an account without session, a row that
// cannot be read) becomes a ServerException "<prefix><the failure's text>" without code.
[[noreturn]] void rethrowRemoteFailure(std::exception_ptr error, const TransportFailureMapping &mapping,
                                       const QString &prefix);

// A reply body that says `success` equal to the boolean false; any other value, an absent one
// included, is no refusal.
bool isRefusal(const QJsonObject &body);
// The body's "message" as text (numbers and objects written out), else `fallback`.
QString bodyMessageOr(const QJsonObject &body, const QString &fallback);
// A write's reply that must be an object: fails with ServerException `invalidText` when it is not,
// and with the body's message (else `fallback`) when it refuses; gives the object otherwise.
QJsonObject requireAcceptedObject(const QJsonValue &body, const QString &invalidText, const QString &fallback);

} // namespace qev
