#pragma once

#include "core/network/http_headers.h"
#include "core/network/multipart_form.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace qev {

// One request as it travels through the interceptors. The caller fills method, path, query
// parameters, its own headers and the body; the client resolves the URL, merges its default
// headers under the request's own and stamps the start time.
struct ApiRequest {
    QByteArray method = "GET";
    QString path;                // relative to the client's base URL
    QJsonObject queryParameters; // written into the URL's query
    HttpHeaders headers;
    std::optional<QJsonValue> json;         // sent as JSON when set
    std::optional<MultipartForm> multipart; // sent as multipart/form-data when set
    // The most bytes of the reply's body that the API log writes (0: all of it). Bulk reads such
    // as pull pages set it: whole, they would fill the log with megabytes of every record.
    qsizetype logBodyLimit = 0;
    // The bound of bulk reads: a page's first 4 KB shows its shape.
    static constexpr qsizetype bulkReadLogLimit = 4096;
    // A large reply's row list (the array at "data", or at "data"."data") is left undecoded for
    // the caller, who reads it straight from the text: see ApiResponse::undecodedRows.
    bool rowsUndecoded = false;
    // The request makes a record (an order, an invoice, a customer…). The network layer then never
    // sends it a second time by itself: a connection that closes before the answer fails it as
    // OutcomeUnknown rather than repeating a create the back office may already have made.
    bool createsRecord = false;

    QUrl url; // resolved by the client
    std::chrono::steady_clock::time_point startedAt{};
};

} // namespace qev
