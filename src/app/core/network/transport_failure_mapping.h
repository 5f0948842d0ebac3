#pragma once

#include <QString>

#include <exception>
#include <memory>

namespace qev {

class AppException;
class ApiFailure;

// How a remote data source turns a failure of its REST client into an AppException kind. The
// defaults are the standard mapping; each switch is a variant some sources apply.
struct TransportFailureMapping {
    // Message of a NotFoundException for status 404.
    QString notFoundText = QStringLiteral("Not found");
    // Message of a failure without an answer that has no message of its own.
    QString fallbackText = QStringLiteral("Network error occurred");

    // Message from the body's "error", then its "data", before "Server error".
    bool messageFromErrorAndData = false;
    // A body that is a text is the message.
    bool textBodyAsMessage = false;
    // "\nResponse: " and the body's text appended to the message.
    bool appendResponseBody = false;
    // A 404 keeps the server's message instead of the not-found text.
    bool notFoundKeepsServerMessage = false;
    // Status 400 gives a ValidationException.
    bool badRequestAsValidation = false;
    // "Server error (status: S)" when the body cannot be read (not JSON).
    bool statusInUnreadableMessage = false;
    // Every failure without an answer is a NetworkException (its own message, else the fallback)
    // and every answer a ServerException.
    bool networkOrServerOnly = false;
};

// The kind for one failure of the REST client. The failure's cause is not looked at: an answer
// refused as an invalid session maps by its status and body like any other answer.
std::unique_ptr<AppException> mapTransportFailure(const ApiFailure &failure,
                                                  const TransportFailureMapping &mapping = {});

// For a data source's catch block: an AppException passes unchanged, an ApiFailure is mapped and
// thrown as its kind, anything else is rethrown as it is.
[[noreturn]] void rethrowAsAppException(std::exception_ptr error, const TransportFailureMapping &mapping = {});

} // namespace qev
