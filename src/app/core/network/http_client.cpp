#include "core/network/http_client.h"

#include "core/network/api_failure.h"
#include "core/network/api_interceptor.h"
#include "core/network/base_url_policy.h"
#include "core/utils/json_bytes.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"
#include "core/utils/thread_pool_work.h"

#include <QCoro/QCoroNetworkReply>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace qev {

namespace {

// The body as JSON when it is JSON (scalars included), the text as sent when it is not, null when
// it is empty.
QJsonValue decodeBody(const QByteArray &body) {
    if (body.trimmed().isEmpty()) return QJsonValue(QJsonValue::Null);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError) {
        if (doc.isObject()) return doc.object();
        if (doc.isArray()) return doc.array();
    }
    // A bare scalar ("ok", 42, true) reads as the one element of an array around it.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1) {
        return wrapped.array().first();
    }
    return QString::fromUtf8(body);
}

// A large body as decoded for the request: its row list left undecoded when the request asks so
// and the list is where a reply keeps it, else the whole body.
struct DecodedBody {
    QJsonValue data;
    std::optional<std::pair<qsizetype, qsizetype>> undecodedRows;
};

DecodedBody decodeLargeBody(const QByteArray &body, bool rowsUndecoded) {
    if (rowsUndecoded) {
        if (const auto span = json::rowListSpan(body)) {
            // The rest of the reply, with an empty list where the rows are.
            QByteArray rest;
            rest.reserve(body.size() - (span->second - span->first) + 2);
            rest.append(QByteArrayView(body).first(span->first));
            rest.append("[]");
            rest.append(QByteArrayView(body).sliced(span->second));
            QJsonParseError error{};
            const QJsonDocument doc = QJsonDocument::fromJson(rest, &error);
            if (error.error == QJsonParseError::NoError && doc.isObject()) return {doc.object(), span};
        }
    }
    return {decodeBody(body), std::nullopt};
}

// From this size on a body is decoded on the thread pool: a busy month's search or report is tens
// of megabytes, whose parse would hold up the UI thread for a good part of a second.
constexpr qsizetype kPoolDecodeBytes = 256 * 1024;

QStringList queryTexts(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Array: {
        QStringList out;
        for (const auto &item : value.toArray()) out += queryTexts(item);
        return out;
    }
    case QJsonValue::Object: return {QString::fromUtf8(JsonWriter::compact(value))};
    case QJsonValue::Bool: return {value.toBool() ? QStringLiteral("true") : QStringLiteral("false")};
    case QJsonValue::Null:
    case QJsonValue::Undefined: return {QString()};
    default: return {json::lenientText(value)};
    }
}

bool hasDotSegment(const QUrl &url) {
    const QStringList segments = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    return segments.contains(QLatin1String(".")) || segments.contains(QLatin1String(".."));
}

struct TransferWatch {
    bool connectTimedOut = false;
    bool receiveTimedOut = false;
    bool requestSent = false; // the whole request was written to the connection
};

bool isConnectionError(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError: return true;
    default: break;
    }
    // The proxy errors form one block of the enumeration.
    return error >= QNetworkReply::ProxyConnectionRefusedError && error <= QNetworkReply::UnknownProxyError;
}

struct TransferResult {
    std::optional<ApiResponse> response;
    std::optional<ApiFailure> failure;
};

QNetworkRequest networkRequest(const ApiRequest &request) {
    QNetworkRequest out(request.url);
    for (const auto &[name, value] : request.headers.fields()) out.setRawHeader(name, value);
    // Each account has its own bearer token; cookies would only carry state between accounts.
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    return out;
}

QByteArray bodyBytes(const ApiRequest &request) {
    if (request.multipart) return request.multipart->encode();
    if (request.json) return JsonWriter::compact(*request.json);
    return {};
}

// A body the network layer can read once only. When the connection closes before the answer, the
// network layer sends the request again by itself after rewinding its body; this one does not
// rewind, so the request fails (ContentReSendError) instead of reaching the back office twice.
class OnePassBody : public QIODevice {
public:
    explicit OnePassBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }
    // Refused without QIODevice's warning about seeking a sequential device.
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override {
        const qint64 count = std::min<qint64>(maxSize, m_bytes.size() - m_read);
        if (count <= 0) return -1; // the end: a sequential device says so with -1
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

// Sends the request; a request that makes a record goes with its body as a OnePassBody, over
// HTTP/1.1 (where a closed connection is known to end it rather than repeat it).
QNetworkReply *startRequest(QNetworkAccessManager &network, const ApiRequest &request) {
    QNetworkRequest netRequest = networkRequest(request);
    if (!request.json && !request.multipart) return network.sendCustomRequest(netRequest, request.method);
    QByteArray body = bodyBytes(request);
    if (!request.createsRecord) return network.sendCustomRequest(netRequest, request.method, body);

    netRequest.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // Buffered, the body could be read again for a second attempt.
    netRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    netRequest.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    auto *device = new OnePassBody(std::move(body));
    QNetworkReply *reply = network.sendCustomRequest(netRequest, request.method, device);
    device->setParent(reply); // read until the reply ends
    return reply;
}

// Runs one exchange on the network and classifies its end. The connect timer runs until the
// request is on the wire; the receive timer then restarts at every sign of the answer.
QCoro::Task<TransferResult> transfer(std::shared_ptr<QNetworkAccessManager> network, ApiRequest request,
                                     std::chrono::milliseconds connectTimeout,
                                     std::chrono::milliseconds receiveTimeout) {
    QNetworkReply *reply = startRequest(*network, request);

    auto watch = std::make_shared<TransferWatch>();
    // Timers belong to the reply, which is deleted later, so a timer never dies in its own slot.
    auto *connectTimer = new QTimer(reply);
    auto *receiveTimer = new QTimer(reply);
    connectTimer->setSingleShot(true);
    receiveTimer->setSingleShot(true);
    receiveTimer->setInterval(receiveTimeout);
    QObject::connect(connectTimer, &QTimer::timeout, reply, [reply, watch] {
        watch->connectTimedOut = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    QObject::connect(receiveTimer, &QTimer::timeout, reply, [reply, watch] {
        watch->receiveTimedOut = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    const auto answerActivity = [connectTimer, receiveTimer, watch] {
        if (watch->connectTimedOut || watch->receiveTimedOut) return;
        connectTimer->stop();
        receiveTimer->start();
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [watch, answerActivity] {
        watch->requestSent = true;
        answerActivity();
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, answerActivity);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, answerActivity);
    // A large upload is not a slow connection; there is no send time-out.
    QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [connectTimer](qint64 sent, qint64) {
        if (sent > 0) connectTimer->stop();
    });
    connectTimer->start(connectTimeout);

    co_await reply;
    connectTimer->stop();
    receiveTimer->stop();
    reply->deleteLater();

    TransferResult result;
    const auto error = reply->error();
    const auto fail = [&](ApiFailureType type, QString message) {
        result.failure.emplace(type, request, std::move(message));
    };
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (watch->connectTimedOut) {
        fail(ApiFailureType::ConnectionTimeout,
             QStringLiteral("No connection within %1 ms").arg(connectTimeout.count()));
    } else if (watch->receiveTimedOut) {
        fail(ApiFailureType::ReceiveTimeout, QStringLiteral("No answer within %1 ms").arg(receiveTimeout.count()));
    } else if (error == QNetworkReply::OperationCanceledError) {
        fail(ApiFailureType::Cancelled, QStringLiteral("Request cancelled"));
    } else if (error == QNetworkReply::TimeoutError) {
        fail(ApiFailureType::ConnectionTimeout, reply->errorString());
    } else if (error == QNetworkReply::SslHandshakeFailedError) {
        fail(ApiFailureType::BadCertificate, reply->errorString());
    } else if (error == QNetworkReply::ContentReSendError ||
               (request.createsRecord && watch->requestSent && isConnectionError(error))) {
        // A create whose connection closed before any answer, and which is not sent again: the
        // record may have been made or not (requestSent says whether the request had left whole).
        // Qt's own text for a body it could not send again says nothing ("Unknown error").
        fail(ApiFailureType::OutcomeUnknown, QStringLiteral("The connection closed before the answer"));
    } else if (isConnectionError(error)) {
        // Also a reply cut off in the middle: a partial body is not an answer.
        fail(ApiFailureType::ConnectionError, reply->errorString());
    } else if (status.isValid()) {
        ApiResponse response;
        response.request = request;
        response.statusCode = status.toInt();
        response.statusMessage = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        response.headers = reply->rawHeaderPairs();
        response.rawBody = reply->readAll();
        if (response.rawBody.size() >= kPoolDecodeBytes) {
            // Named before co_await: GCC 12 mishandles temporaries inside it.
            QCoro::Task<DecodedBody> decoding = onThreadPool(
                // Only an answer's rows are left: a refusal's body is read whole, as any.
                [body = response.rawBody, rows = request.rowsUndecoded && response.isSuccess()] {
                    return decodeLargeBody(body, rows);
                });
            DecodedBody decoded = co_await std::move(decoding);
            response.data = std::move(decoded.data);
            response.undecodedRows = decoded.undecodedRows;
        } else {
            response.data = decodeBody(response.rawBody);
        }
        result.response = std::move(response);
    } else {
        fail(ApiFailureType::Unknown, reply->errorString());
    }
    if (result.failure) result.failure->setRequestSent(watch->requestSent);
    co_return result;
}

} // namespace

std::shared_ptr<HttpClient> HttpClient::create(HttpClientOptions options) {
    return std::shared_ptr<HttpClient>(new HttpClient(std::move(options)));
}

HttpClient::HttpClient(HttpClientOptions options)
    : m_options(std::move(options)), m_network(std::make_shared<QNetworkAccessManager>()) {}

HttpClient::~HttpClient() = default;

void HttpClient::addInterceptor(std::shared_ptr<ApiInterceptor> interceptor) {
    m_interceptors.push_back(std::move(interceptor));
}

QUrl HttpClient::resolve(const QString &path, const QJsonObject &queryParameters) const {
    QString base = m_options.baseUrl;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    QString relative = path;
    if (!relative.isEmpty() && !relative.startsWith(QLatin1Char('/'))) relative.prepend(u'/');
    QUrl url(base + relative);
    if (queryParameters.isEmpty()) return url;

    QString query = url.query(QUrl::FullyEncoded);
    for (auto it = queryParameters.begin(); it != queryParameters.end(); ++it) {
        const QString key = QString::fromLatin1(QUrl::toPercentEncoding(it.key()));
        for (const QString &text : queryTexts(it.value())) {
            if (!query.isEmpty()) query += QLatin1Char('&');
            query += key + QLatin1Char('=') + QString::fromLatin1(QUrl::toPercentEncoding(text));
        }
    }
    url.setQuery(query, QUrl::StrictMode);
    return url;
}

QCoro::Task<ApiResponse> HttpClient::send(ApiRequest request) {
    // Keeps the client (network access, interceptors) alive until this request has ended.
    const auto self = shared_from_this();
    const auto interceptors = m_interceptors;

    HttpHeaders headers = m_options.headers;
    headers.merge(request.headers);
    if (request.multipart) headers.set("Content-Type", request.multipart->contentType());
    request.headers = std::move(headers);
    request.url = resolve(request.path, request.queryParameters);
    request.startedAt = std::chrono::steady_clock::now();

    for (const auto &interceptor : interceptors) interceptor->onRequest(request);

    TransferResult result;
    if (!isAllowedBackOfficeUrl(request.url)) {
        result.failure.emplace(ApiFailureType::Unknown, request, insecureUrlMessage(request.url));
    } else if (hasDotSegment(request.url)) {
        // The network layer would resolve "." and ".." and send the request elsewhere.
        result.failure.emplace(ApiFailureType::Unknown, request,
                               QStringLiteral("Invalid request path: ") + request.path);
    } else {
        result = co_await transfer(m_network, request, m_options.connectTimeout, m_options.receiveTimeout);
    }

    if (result.response && result.response->isSuccess()) {
        for (const auto &interceptor : interceptors) {
            if (auto refusal = interceptor->onResponse(*result.response)) throw std::move(*refusal);
        }
        co_return std::move(*result.response);
    }
    if (result.response) {
        const int status = result.response->statusCode;
        result.failure.emplace(ApiFailureType::BadResponse, request,
                               QStringLiteral("The back office answered with status %1").arg(status),
                               std::move(result.response));
    }
    for (const auto &interceptor : interceptors) interceptor->onError(*result.failure);
    throw std::move(*result.failure);
}

} // namespace qev
