#pragma once

#include <QString>

#include <exception>

namespace qev {

// How the sign-in and store sources report a failed call.
struct BackOfficeFailureRules {
    // Put before the text of a failure that is neither a transport failure nor an AppException.
    QString unexpectedPrefix;
    // Sign-in: 400 is a ValidationException and 404 names a wrong API address.
    bool signInStatuses = false;
};

// Rethrows a failure of a back-office call as its AppException kind:
// - an answer: the body's "message", else its "error", else "Server error" (a text body is the
//   message; a message that is not text gives "Server error (status: S)"); 401 is an
//   UnauthorizedException, any other status a ServerException with the status as code;
// - no answer: a connection or receive time-out is a TimeoutException "Request timeout", a
//   connection error a NetworkException "No internet connection", a connection closed before the
//   answer to a create a NetworkException "Connection closed before the answer", anything else a
//   NetworkException with the failure's own message (else "Network error occurred");
// - each of these says whether the request had left (AppException::requestLeft): always for an
//   answer, as the transport saw it otherwise;
// - an AppException passes unchanged; any other failure becomes a ServerException with the
//   prefix and the failure's text, without code.
[[noreturn]] void rethrowBackOfficeFailure(std::exception_ptr error, const BackOfficeFailureRules &rules);

} // namespace qev
