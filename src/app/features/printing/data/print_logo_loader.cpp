#include "features/printing/data/print_logo_loader.h"

#include "core/network/base_url_policy.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace qev {

namespace {
int effectivePort(const QUrl &url) {
    return url.port(url.scheme() == QLatin1String("https") ? 443 : url.scheme() == QLatin1String("http") ? 80 : -1);
}

bool tokenMayGoTo(const QUrl &target, const QUrl &backOffice) {
    if (!backOffice.isValid() || backOffice.host().isEmpty() || !isAllowedBackOfficeUrl(backOffice)) return false;
    return target.scheme().compare(backOffice.scheme(), Qt::CaseInsensitive) == 0 &&
           target.host().compare(backOffice.host(), Qt::CaseInsensitive) == 0 &&
           effectivePort(target) == effectivePort(backOffice);
}
} // namespace

QCoro::Task<std::optional<QImage>> loadPrintLogo(PrintLogoOptions options, QString url, std::optional<QString> token) {
    const QString trimmed = url.trimmed();
    if (trimmed.isEmpty()) co_return std::nullopt;
    const QUrl target(trimmed);
    // Only web addresses: a logo URL from the back office never reads a local file.
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || target.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        co_return std::nullopt;

    QNetworkRequest request(target);
    const QString bearer = token.value_or(QString()).trimmed();
    if (!bearer.isEmpty() && tokenMayGoTo(target, options.backOfficeBaseUrl)) {
        request.setRawHeader("Authorization", "Bearer " + bearer.toUtf8());
        request.setRawHeader("token", bearer.toUtf8());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    }

    // The manager (and the reply, its child) goes with deleteLater: this may resume inside the
    // reply's own signal.
    struct Network {
        QNetworkAccessManager *manager = new QNetworkAccessManager;
        ~Network() { manager->deleteLater(); }
    } network;
    QNetworkReply *reply = network.manager->get(request);
    // Belongs to the reply, so it never outlives it; an aborted reply finishes with an error.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(options.timeout);
    co_await reply;

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) co_return std::nullopt;
    const QByteArray bytes = reply->readAll();
    if (bytes.isEmpty()) co_return std::nullopt;
    QImage image = QImage::fromData(bytes);
    if (image.isNull()) co_return std::nullopt;
    co_return image;
}

} // namespace qev
