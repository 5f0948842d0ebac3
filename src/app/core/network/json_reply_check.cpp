/*
 * Tests whether a body parses as JSON, and lets a reply through or turns it into a thrown
 * ApiFailure.
 */
#include "core/network/json_reply_check.h"

#include "core/network/api_failure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace qev {

bool isJsonBody(const QByteArray &body) {
    QJsonParseError error{};
    QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError) return true;
    // A bare scalar may be refused at the top level, so the body is tried again as a list: 42
    // becomes [42]. The size check refuses 1,2, which becomes a list of two, and blank text, which
    // becomes an empty list.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

const ApiResponse &requireJsonReply(const ApiResponse &response) {
    if (response.rawBody.trimmed().isEmpty() || isJsonBody(response.rawBody)) return response;
    throw ApiFailure(ApiFailureType::BadResponse, response.request,
                     QStringLiteral("Unexpected response format (status %1)").arg(response.statusCode), response);
}

} // namespace qev
