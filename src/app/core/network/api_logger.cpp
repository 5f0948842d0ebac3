#include "core/network/api_logger.h"

#include "core/network/api_log_files.h"
#include "core/utils/clock.h"
#include "core/utils/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

bool isSecretName(QStringView name) {
    return name.contains(QLatin1String("password"), Qt::CaseInsensitive) ||
           name.contains(QLatin1String("token"), Qt::CaseInsensitive);
}

// Writes nested objects and arrays with the writer's indentation, not compactly.
void writeValue(JsonWriter &writer, const QJsonValue &value) {
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        writer.beginObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            writer.key(it.key());
            writeValue(writer, it.value());
        }
        writer.endObject();
    } else if (value.isArray()) {
        writer.beginArray();
        for (const QJsonValue &item : value.toArray()) writeValue(writer, item);
        writer.endArray();
    } else {
        writer.value(value);
    }
}

void member(JsonWriter &writer, QStringView name, const QJsonValue &value) {
    writer.key(name);
    writeValue(writer, value);
}

QString timestamp(const ApiLogFiles &files) {
    return files.clock().now().toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// The URL with the values of secret query parameters masked.
QString maskedUrl(const QUrl &url) {
    if (!url.hasQuery()) return url.toString(QUrl::FullyEncoded);
    QUrlQuery query(url);
    auto items = query.queryItems(QUrl::FullyEncoded);
    bool changed = false;
    for (auto &[name, value] : items) {
        if (isSecretName(QUrl::fromPercentEncoding(name.toUtf8()))) {
            value = ApiLogger::kMasked;
            changed = true;
        }
    }
    if (!changed) return url.toString(QUrl::FullyEncoded);
    QUrl copy(url);
    QUrlQuery masked;
    masked.setQueryItems(items);
    copy.setQuery(masked.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return copy.toString(QUrl::FullyEncoded);
}

QJsonObject requestHeaders(const HttpHeaders &headers) {
    QJsonObject out;
    for (const auto &[name, value] : headers.fields()) {
        const QString key = QString::fromLatin1(name);
        out.insert(key, ApiLogger::isSecretHeader(name) ? ApiLogger::kMasked
                                                        : QString::fromUtf8(value));
    }
    return out;
}

QJsonObject responseHeaders(const QList<std::pair<QByteArray, QByteArray>> &headers) {
    QJsonObject out;
    for (const auto &[name, value] : headers) {
        const QString key = QString::fromLatin1(name).toLower();
        if (ApiLogger::isSecretHeader(name)) {
            out.insert(key, ApiLogger::kMasked);
            continue;
        }
        QJsonArray values = out.value(key).toArray();
        values.append(QString::fromUtf8(value));
        out.insert(key, values);
    }
    return out;
}

QJsonValue orNull(const std::optional<QJsonValue> &value) {
    return value ? *value : QJsonValue(QJsonValue::Null);
}

} // namespace

ApiLogger::ApiLogger(std::shared_ptr<ApiLogFiles> files)
    : m_files(files ? std::move(files) : ApiLogFiles::shared()) {}

QCoro::Task<void> ApiLogger::initialize() {
    ApiLogFiles::shared()->initialize();
    co_return;
}

QCoro::Task<void> ApiLogger::clearOldLogs() {
    ApiLogFiles::shared()->clearOldLogs();
    co_return;
}

bool ApiLogger::isSecretHeader(const QByteArray &name) {
    const QString lower = QString::fromLatin1(name).toLower();
    return lower == QLatin1String("authorization") || lower == QLatin1String("cookie") ||
           lower == QLatin1String("set-cookie") || isSecretName(lower);
}

QJsonValue ApiLogger::maskBody(const QJsonValue &value) {
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            *it = isSecretName(it.key()) ? QJsonValue(kMasked) : maskBody(it.value());
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it) *it = maskBody(*it);
        return array;
    }
    return value;
}

void ApiLogger::onRequest(ApiRequest &request) {
    if (!m_files->isInitialized()) return;
    // A multipart body has no JSON form; such a request is not recorded.
    if (request.multipart) return;
    JsonWriter writer(2);
    writer.beginObject();
    member(writer, u"type", QStringLiteral("request"));
    member(writer, u"timestamp", timestamp(*m_files));
    member(writer, u"method", QString::fromLatin1(request.method));
    member(writer, u"url", maskedUrl(request.url));
    member(writer, u"headers", requestHeaders(request.headers));
    member(writer, u"body", maskBody(orNull(request.json)));
    member(writer, u"queryParameters", maskBody(request.queryParameters));
    writer.endObject();
    m_files->appendRecord(writer.take());
}

std::optional<ApiFailure> ApiLogger::onResponse(ApiResponse &response) {
    if (!m_files->isInitialized()) return std::nullopt;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - response.request.startedAt);
    JsonWriter writer(2);
    writer.beginObject();
    member(writer, u"type", QStringLiteral("response"));
    member(writer, u"timestamp", timestamp(*m_files));
    member(writer, u"method", QString::fromLatin1(response.request.method));
    member(writer, u"url", maskedUrl(response.request.url));
    member(writer, u"statusCode", response.statusCode);
    member(writer, u"statusMessage", response.statusMessage);
    member(writer, u"headers", responseHeaders(response.headers));
    member(writer, u"data", maskBody(response.data));
    member(writer, u"duration", QString(QString::number(elapsed.count()) + QStringLiteral("ms")));
    writer.endObject();
    m_files->appendRecord(writer.take());
    return std::nullopt;
}

void ApiLogger::onError(const ApiFailure &failure) {
    if (!m_files->isInitialized()) return;
    const auto &response = failure.response();
    JsonWriter writer(2);
    writer.beginObject();
    member(writer, u"type", QStringLiteral("error"));
    member(writer, u"timestamp", timestamp(*m_files));
    member(writer, u"method", QString::fromLatin1(failure.request().method));
    member(writer, u"url", maskedUrl(failure.request().url));
    member(writer, u"errorType", apiFailureTypeName(failure.type()));
    member(writer, u"errorMessage",
           failure.message() ? QJsonValue(*failure.message()) : QJsonValue(QJsonValue::Null));
    member(writer, u"statusCode",
           response ? QJsonValue(response->statusCode) : QJsonValue(QJsonValue::Null));
    member(writer, u"responseData",
           response ? maskBody(response->data) : QJsonValue(QJsonValue::Null));
    writer.endObject();
    m_files->appendRecord(writer.take());
}
