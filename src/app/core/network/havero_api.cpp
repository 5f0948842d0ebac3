/*
 * Turns each call into an ApiRequest and hands it to the HTTP client's send, whose task is
 * returned as it is. Nothing is awaited or caught here, so failures reach whoever awaits that
 * task.
 */
#include "core/network/havero_api.h"

#include "core/network/http_client.h"

namespace qev {

namespace {
ApiRequest request(QByteArray method, const QString &path, const QJsonObject &query) {
    ApiRequest r;
    r.method = std::move(method);
    r.path = path;
    r.queryParameters = query;
    return r;
}

// Replaces the request's headers rather than merging them; the client adds its defaults later.
void applyOptions(ApiRequest &r, const RequestOptions &options) {
    r.headers = options.headers;
    r.logBodyLimit = options.logBodyLimit;
    r.rowsUndecoded = options.rowsUndecoded;
    r.createsRecord = options.createsRecord;
}
} // namespace

// None of these is a coroutine: the task belongs to the HTTP client, which stays alive until the
// request has ended even when this client is dropped first.

QCoro::Task<ApiResponse> HaveroApi::get(const QString &path, const QJsonObject &queryParameters,
                                        const RequestOptions &options) const {
    // Arguments are copied into the request before the task is returned, so the caller's path and
    // query need not outlive this call.
    ApiRequest r = request("GET", path, queryParameters);
    applyOptions(r, options);
    return m_client->send(std::move(r));
}

QCoro::Task<ApiResponse> HaveroApi::post(const QString &path, const QJsonValue &body,
                                         const QJsonObject &queryParameters, const RequestOptions &options) const {
    ApiRequest r = request("POST", path, queryParameters);
    // Assigning engages the optional even when the body is a JSON null, so the request still
    // counts as having a JSON body.
    r.json = body;
    applyOptions(r, options);
    return m_client->send(std::move(r));
}

// Takes no options, so the request keeps its defaults, such as a logBodyLimit of 0.
QCoro::Task<ApiResponse> HaveroApi::put(const QString &path, const QJsonValue &body,
                                        const QJsonObject &queryParameters) const {
    ApiRequest r = request("PUT", path, queryParameters);
    r.json = body;
    return m_client->send(std::move(r));
}

// The form is taken by value and moved on; json stays unset.
QCoro::Task<ApiResponse> HaveroApi::postMultipart(const QString &path, MultipartForm form) const {
    ApiRequest r = request("POST", path, {});
    r.multipart = std::move(form);
    return m_client->send(std::move(r));
}

QCoro::Task<ApiResponse> HaveroApi::del(const QString &path, const QJsonObject &queryParameters) const {
    return m_client->send(request("DELETE", path, queryParameters));
}

} // namespace qev
