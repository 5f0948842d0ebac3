#pragma once

#include "core/network/api_response.h"
#include "core/network/http_headers.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <chrono>
#include <memory>
#include <vector>

class QNetworkAccessManager;

namespace qev {

class ApiInterceptor;

struct HttpClientOptions {
    QString baseUrl;
    // Until the connection is up and the request written.
    std::chrono::milliseconds connectTimeout{30000};
    // Longest silence while waiting for the answer, between its first and any later bytes.
    std::chrono::milliseconds receiveTimeout{30000};
    HttpHeaders headers; // sent with every request unless the request sets its own
};

// The configured HTTP client under HaveroApi: base URL, default headers, time-outs and ordered
// interceptors over one QNetworkAccessManager.
//
// Statuses 200..299 are answers; any other status fails the request with a BadResponse
// ApiFailure that carries the response. Only https base URLs are used, except for loopback hosts
// (tests, demo back office); TLS errors are never ignored.
//
// A large reply's body (a quarter megabyte or more) is decoded on the global thread pool; the
// interceptors and the caller then go on on the calling thread.
//
// The network layer sends a request again by itself when its connection closes before any byte
// of the answer. A request that makes a record (ApiRequest::createsRecord) is never sent again
// that way: it fails as OutcomeUnknown, and its failure says whether it had left whole
// (ApiFailure::requestSent), as every failure without an answer does.
//
// A request in flight keeps the client alive, so dropping the owner mid-request is safe.
class HttpClient : public std::enable_shared_from_this<HttpClient> {
public:
    static std::shared_ptr<HttpClient> create(HttpClientOptions options);
    ~HttpClient();

    const HttpClientOptions &options() const { return m_options; }

    void addInterceptor(std::shared_ptr<ApiInterceptor> interceptor);
    const std::vector<std::shared_ptr<ApiInterceptor>> &interceptors() const { return m_interceptors; }

    // Sends the request through the interceptors; completes with the answer or fails with
    // ApiFailure.
    QCoro::Task<ApiResponse> send(ApiRequest request);

    // The URL of `path` (relative to the base URL) with the query parameters.
    QUrl resolve(const QString &path, const QJsonObject &queryParameters) const;

private:
    explicit HttpClient(HttpClientOptions options);

    HttpClientOptions m_options;
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::vector<std::shared_ptr<ApiInterceptor>> m_interceptors;
};

} // namespace qev
