#pragma once

#include <QCoro/QCoroTask>
#include <QImage>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

namespace qev {

// How the store logo of a receipt or label batch is fetched.
struct PrintLogoOptions {
    // The account's back-office base URL. The session token goes only to this origin (same scheme,
    // host and port), and only when it is https or a loopback host.
    QUrl backOfficeBaseUrl;
    // A dead logo host must not hold up a print: after this the print goes on without the logo.
    std::chrono::milliseconds timeout{5000};
};

// Downloads the logo with a network manager of its own (not the account's REST client). An empty
// URL sends nothing; any failure (connection, status, time-out, bytes that are no image) gives no
// logo and is not reported. With the token attached, only same-origin redirects are followed.
QCoro::Task<std::optional<QImage>> loadPrintLogo(PrintLogoOptions options, QString url, std::optional<QString> token);

} // namespace qev
