#pragma once

#include "core/network/api_response.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace qev {

// How a request failed on the way.
enum class ApiFailureType {
    ConnectionTimeout,
    SendTimeout,
    ReceiveTimeout,
    BadCertificate,
    BadResponse, // an answer with a status outside 200..299, or one an interceptor refused
    Cancelled,
    ConnectionError,
    // The connection closed before any answer on a request that makes a record, which the network
    // layer did not send again: the back office may have made the record or not.
    // ApiFailure::requestSent() tells whether the request had left whole.
    OutcomeUnknown,
    Unknown,
};

// Name of a failure type as the API log writes it.
QString apiFailureTypeName(ApiFailureType type);

// The failure of a request made by HttpClient, thrown through co_await. It carries the response
// when the back office answered, and optionally a cause (an invalid session carries an
// UnauthorizedException).
class ApiFailure : public std::exception {
public:
    ApiFailure(ApiFailureType type, ApiRequest request, std::optional<QString> message,
               std::optional<ApiResponse> response = std::nullopt, std::exception_ptr cause = nullptr);

    ApiFailureType type() const { return m_type; }
    const ApiRequest &request() const { return m_request; }
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<ApiResponse> &response() const { return m_response; }
    std::exception_ptr cause() const { return m_cause; }
    // Whether the whole request was written to the connection before the failure. A failure with
    // a response always was.
    bool requestSent() const { return m_requestSent || m_response.has_value(); }
    void setRequestSent(bool sent) { m_requestSent = sent; }

    const char *what() const noexcept override { return m_what.constData(); }

private:
    ApiFailureType m_type;
    ApiRequest m_request;
    std::optional<QString> m_message;
    std::optional<ApiResponse> m_response;
    std::exception_ptr m_cause;
    bool m_requestSent = false;
    QByteArray m_what;
};

} // namespace qev
