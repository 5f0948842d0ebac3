#pragma once

#include "core/network/api_interceptor.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace qev {

class ApiLogFiles;
class HttpHeaders;

// The last interceptor of every REST client: records each request, answer and transport failure
// as one JSON record in the day's log, with credentials masked. Recording never changes or holds
// up the request; a record that cannot be written is dropped.
class ApiLogger : public ApiInterceptor {
public:
    // Writes to the process-wide log files unless given others.
    explicit ApiLogger(std::shared_ptr<ApiLogFiles> files = nullptr);

    // Prepares the day's files of the process-wide log (start-up).
    static void initialize();
    // Deletes old text logs of the process-wide log (start-up, after initialize).
    static void clearOldLogs();

    void onRequest(ApiRequest &request) override;
    std::optional<ApiFailure> onResponse(ApiResponse &response) override;
    void onError(const ApiFailure &failure) override;

    // Written in place of a secret: the value of every header below and of every body member
    // whose name holds "password" or "token" (any letter case, any depth of maps and lists).
    static inline const QString kMasked = QStringLiteral("[MASKED]");
    // Whether a header's value must not be written.
    static bool isSecretHeader(const QByteArray &name);

private:
    std::shared_ptr<ApiLogFiles> m_files;
};

} // namespace qev
