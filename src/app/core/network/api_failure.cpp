/*
 * Turns a failed request into an exception whose text is fixed at construction: the type's name,
 * then the message when there is one.
 */
#include "core/network/api_failure.h"

namespace qev {

QString apiFailureTypeName(ApiFailureType type) {
    switch (type) {
    case ApiFailureType::ConnectionTimeout: return QStringLiteral("connectionTimeout");
    case ApiFailureType::SendTimeout: return QStringLiteral("sendTimeout");
    case ApiFailureType::ReceiveTimeout: return QStringLiteral("receiveTimeout");
    case ApiFailureType::BadCertificate: return QStringLiteral("badCertificate");
    case ApiFailureType::BadResponse: return QStringLiteral("badResponse");
    case ApiFailureType::Cancelled: return QStringLiteral("cancelled");
    case ApiFailureType::ConnectionError: return QStringLiteral("connectionError");
    case ApiFailureType::OutcomeUnknown: return QStringLiteral("outcomeUnknown");
    // With no default label, a compiler can warn when a new type has no name here; any value not
    // listed also ends as "unknown".
    case ApiFailureType::Unknown: break;
    }
    return QStringLiteral("unknown");
}

ApiFailure::ApiFailure(ApiFailureType type, ApiRequest request, std::optional<QString> message,
                       std::optional<ApiResponse> response, std::exception_ptr cause)
    : m_type(type), m_request(std::move(request)), m_message(std::move(message)), m_response(std::move(response)),
      m_cause(std::move(cause)) {
    // Built from the members, since the parameters have been moved from. The bytes are kept
    // because what() returns a pointer into them. BadResponse with message "no" gives
    // "badResponse: no".
    QString text = apiFailureTypeName(m_type);
    if (m_message) text += QStringLiteral(": ") + *m_message;
    m_what = text.toUtf8();
}

} // namespace qev
