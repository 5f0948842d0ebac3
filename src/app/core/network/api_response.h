#pragma once

#include "core/network/api_request.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

#include <utility>

namespace qev {

// A reply that arrived: any status. `data` is the decoded body: the JSON value when the body is
// JSON, the text as sent when it is not, null when it is empty.
struct ApiResponse {
    ApiRequest request;
    int statusCode = 0;
    QString statusMessage;
    QList<std::pair<QByteArray, QByteArray>> headers; // as received, repeated names kept
    QJsonValue data;
    QByteArray rawBody;
    // Set when the request asked for it and the body is large: where in `rawBody` the row list
    // lies, [begin, end) over its brackets. `data` then holds an empty list in its place.
    std::optional<std::pair<qsizetype, qsizetype>> undecodedRows;

    bool isSuccess() const { return statusCode >= 200 && statusCode <= 299; }
};

} // namespace qev
