#pragma once

#include "core/exceptions/app_exception.h"

#include <QJsonObject>
#include <QString>

#include <exception>
#include <optional>

namespace qev {

struct TransportFailureMapping;

// The failure rule the data sources share, for an operation's catch block: a failure of the REST
// client becomes its AppException kind, an AppException (the operation's own refusals included)
// passes unchanged, and anything else becomes a ServerException "<prefix><the failure's text>"
// without code: a reader's complaint (JsonReadError) described as `unreadRow` (one record the
// readers refuse), any other failure as one of this app's own. The text goes to the log.
[[noreturn]] void rethrowRemoteFailure(std::exception_ptr error, const TransportFailureMapping &mapping,
                                       const QString &prefix, FailureKind unreadRow = FailureKind::unreadableRecord);

// A reply body that says `success` equal to the boolean false; any other value, an absent one
// included, is no refusal.
bool isRefusal(const QJsonObject &body);
// The body's "message" as text (numbers and objects written out), else `fallback`.
QString bodyMessageOr(const QJsonObject &body, const QString &fallback);

// The back office's own words in a reply body: its "message" when that is text a shop can read. A code
// ("error_product_code_exists"), a number, one of this app's fallback texts or blank text is none.
std::optional<QString> replyWords(const QJsonObject &body);
// Text a shop can read: not blank, not a snake_case code, not a bare number, none of this app's
// own fallback texts ("Server error", "Invalid response format"…), no markup (a gateway's page),
// no JSON written out, no status line ("The back office answered with status 500", "502 Bad
// Gateway") and no server's exception text ("SQLSTATE[23000]: …").
bool isShopText(const QString &text);
// The kind a refusal's code stands for, when the app knows the code (in "message" or "code").
std::optional<FailureKind> knownRefusalKind(const QJsonObject &body);

// A 2xx body that refuses: a ServerException whose message is the body's message (else `detail`),
// described as refused (or as the kind of a code the app knows) with the back office's words.
[[noreturn]] void throwRefusedReply(const QJsonObject &body, const QString &detail,
                                    std::optional<int> status = std::nullopt);
// A 2xx reply that is not the JSON object its reader expects (a web page, text, a list, broken
// JSON): a ServerException `detail` described as an unreadable reply.
[[noreturn]] void throwUnreadableReply(const QString &detail, std::optional<int> status = std::nullopt);
// A reply body that must be an object that does not refuse: fails with throwUnreadableReply
// (`invalidText`) when it is not an object, and with throwRefusedReply (`fallback`) when it refuses;
// gives the object otherwise.
QJsonObject requireAcceptedObject(const QJsonValue &body, const QString &invalidText, const QString &fallback);

} // namespace qev
