#pragma once

#include "core/network/api_failure.h" // what the operations throw
#include "core/network/havero_base_api.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QJsonValue>

namespace qev {

// A request's own options.
struct RequestOptions {
    HttpHeaders headers;        // set over the client's default headers
    qsizetype logBodyLimit = 0; // see ApiRequest
    bool rowsUndecoded = false; // see ApiRequest
    bool createsRecord = false; // see ApiRequest

    // The options of a bulk read (searches, reports, directories): the API log keeps who, what,
    // status, time, size and the reply's first ApiRequest::bulkReadLogLimit bytes, not every row.
    static RequestOptions bulkRead() {
        RequestOptions options;
        options.logBodyLimit = ApiRequest::bulkReadLogLimit;
        return options;
    }
    // A bulk read whose caller reads the row list straight from the reply's text.
    static RequestOptions bulkRows() {
        RequestOptions options = bulkRead();
        options.rowsUndecoded = true;
        return options;
    }
    // The options of a POST that makes a record: sent once at most.
    static RequestOptions recordCreate() {
        RequestOptions options;
        options.createsRecord = true;
        return options;
    }
};

// The back-office client with its four request operations. Paths are relative to the base URL;
// ids inside a path go through encodePathSegment. Each completes with the answer (status
// 200..299) or fails with ApiFailure.
class HaveroApi : public HaveroBaseApi {
public:
    using HaveroBaseApi::HaveroBaseApi;

    QCoro::Task<ApiResponse> get(const QString &path, const QJsonObject &queryParameters = {},
                                 const RequestOptions &options = {}) const;
    QCoro::Task<ApiResponse> post(const QString &path, const QJsonValue &body, const QJsonObject &queryParameters = {},
                                  const RequestOptions &options = {}) const;
    QCoro::Task<ApiResponse> put(const QString &path, const QJsonValue &body,
                                 const QJsonObject &queryParameters = {}) const;
    // POST of a "multipart/form-data" body (file parts made from bytes with a file name).
    QCoro::Task<ApiResponse> postMultipart(const QString &path, MultipartForm form) const;
    // DELETE without a body; the map, when given, goes into the query string.
    QCoro::Task<ApiResponse> del(const QString &path, const QJsonObject &queryParameters = {}) const;
};

} // namespace qev
