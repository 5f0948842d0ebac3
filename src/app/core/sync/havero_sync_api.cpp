#include "core/sync/havero_sync_api.h"

#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/network/api_client_registry.h"
#include "core/network/api_path.h"
#include "core/network/havero_api.h"
#include "core/network/http_client.h"
#include "core/network/remote_failure.h"
#include "core/network/reply_reader.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/async.h"
#include "core/utils/console_line.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace qev {

namespace {

void diagnostic(const QString &line) { qInfo().noquote() << line; }

QString valueText(const QJsonValue &value) {
    if (value.isString()) return value.toString();
    if (value.isObject() || value.isArray()) return QString::fromUtf8(JsonWriter::compact(value));
    if (value.isNull() || value.isUndefined()) return QStringLiteral("null");
    return json::lenientText(value);
}

// A member that must be a whole number when present (the back office may write it as text).
std::optional<qint64> countOf(const QJsonObject &object) {
    const QJsonValue v = object.value(QStringLiteral("count"));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    const auto whole = json::checkedInteger(v);
    if (!whole)
        throw JsonReadError(QStringLiteral("count"),
                            QStringLiteral("expected an integer, got %1").arg(json::kindName(v)));
    return whole;
}

// The text of a member as the back office sent it, when it is there.
std::optional<QString> memberText(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    return valueText(v);
}

std::optional<QJsonObject> bodyObject(const ApiFailure &failure) {
    if (failure.response() && failure.response()->data.isObject()) return failure.response()->data.toObject();
    return std::nullopt;
}

QString failureTypeCode(ApiFailureType type) {
    switch (type) {
    case ApiFailureType::ConnectionTimeout: return QStringLiteral("CONNECTIONTIMEOUT");
    case ApiFailureType::SendTimeout: return QStringLiteral("SENDTIMEOUT");
    case ApiFailureType::ReceiveTimeout: return QStringLiteral("RECEIVETIMEOUT");
    case ApiFailureType::BadResponse: return QStringLiteral("BADRESPONSE");
    case ApiFailureType::Cancelled: return QStringLiteral("CANCEL");
    case ApiFailureType::ConnectionError: return QStringLiteral("CONNECTIONERROR");
    // A network failure like the others: the send waits in the outbox and goes again under its
    // idempotency key, which settles whether the first one was carried out.
    case ApiFailureType::OutcomeUnknown: return QStringLiteral("CONNECTIONCLOSED");
    case ApiFailureType::BadCertificate: return QStringLiteral("BADCERTIFICATE");
    case ApiFailureType::Unknown: break;
    }
    return QStringLiteral("UNKNOWN");
}

// A gateway's answer for a back office it could not reach in time or at all: the write may have
// gone through or not, whatever the body says.
bool isGatewayStatus(int status) { return status == 502 || status == 503 || status == 504; }

// Only the back office answers its paths with a JSON object; a portal's login page, a proxy's
// page or a body cut short does not say what happened to the request.
QString unexpectedFormat(const ApiResponse &response) {
    return QStringLiteral("Unexpected response format (status %1, type: %2)")
        .arg(QString::number(response.statusCode), json::kindName(response.data));
}

QString bodyExcerpt(const ApiResponse &response) {
    return replyExcerpt(QString::fromUtf8(response.rawBody)).simplified();
}

// The message of the refused session behind a failure, when the session check refused a reply.
std::optional<QString> sessionRefusal(const ApiFailure &failure) {
    if (!failure.cause()) return std::nullopt;
    try {
        std::rethrow_exception(failure.cause());
    } catch (const UnauthorizedException &e) {
        return e.message();
    } catch (...) {}
    return std::nullopt;
}

// The order endpoints name the account and the store in the query, as the sale screen's own
// requests do.
QJsonObject orderQuery(const OutboxEvent &event) {
    QJsonObject query;
    if (!event.payload) return query;
    for (const QString &key : {QStringLiteral("accountId"), QStringLiteral("locationId")}) {
        const QJsonValue value = event.payload->value(key);
        if (!value.isUndefined() && !value.isNull()) query.insert(key, value);
    }
    return query;
}

// The failure as an AppException described with its kind and the back office's words: the REST
// client's failures mapped as every data source maps them, a reader's complaint as `unread`.
std::exception_ptr describedFault(std::exception_ptr error, FailureKind unread) {
    try {
        rethrowRemoteFailure(std::move(error), TransportFailureMapping{}, QString(), unread);
    } catch (...) {
        return std::current_exception();
    }
}

// Some back offices send a page's `data` as JSON written into a string; it is read as the JSON it
// holds. Anything else is left for the reader to judge.
QJsonValue withDecodedData(const QJsonValue &body) {
    if (!body.isObject()) return body;
    QJsonObject object = body.toObject();
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (!data.isString()) return body;
    diagnostic(QStringLiteral("HaveroSyncApi: data field is String: ") + replyExcerpt(data.toString()));
    const QByteArray text = data.toString().trimmed().toUtf8();
    if (!text.startsWith('{') && !text.startsWith('[')) return body;
    QJsonParseError error{};
    const QJsonDocument decoded = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError) return body;
    // Rows written as text were never dropped one by one: a list in it must hold only records.
    const QJsonArray rows = decoded.isArray() ? decoded.array()
                                              : decoded.object().value(QStringLiteral("data")).toArray();
    for (const QJsonValue &row : rows)
        if (!row.isObject()) return body;
    object.insert(QStringLiteral("data"), decoded.isArray() ? QJsonValue(decoded.array()) : decoded.object());
    return object;
}

// The log's text of a page that could not be read: the back office's message for a refusal, the
// text it sent in place of the rows, or what was wrong with the page.
QString pageFailureText(const QString &entity, const QJsonValue &body) {
    if (!body.isObject()) return QStringLiteral("Unexpected response format for ") + entity;
    const QJsonObject object = body.toObject();
    if (isRefusal(object)) return bodyMessageOr(object, QStringLiteral("Unknown error"));
    const QJsonValue data = object.value(QStringLiteral("data"));
    if (data.isString()) return data.toString();
    return QStringLiteral("Unexpected response format for ") + entity;
}

} // namespace

HaveroSyncApi::HaveroSyncApi(std::shared_ptr<ApiClientRegistry> registry)
    : m_clients([registry = std::move(registry)](const QString &accountId) { return registry->clientFor(accountId); }) {
}

HaveroSyncApi::HaveroSyncApi(ClientSource clients) : m_clients(std::move(clients)) {}

std::shared_ptr<HaveroApi> HaveroSyncApi::getClient(const QString &accountId) const { return m_clients(accountId); }

QString HaveroSyncApi::entityToPath(const QString &entity) {
    // A pending sales order lives under the order endpoints of the sale screen.
    if (entity == salesOrderEntity) return QStringLiteral("/api/order");
    return QStringLiteral("/api/") + encodePathSegment(entity);
}

QString HaveroSyncApi::pullQuery(qint64 since, int page) {
    const auto pair = [](const QString &key, const QString &value) -> QString {
        return QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'=' +
               QString::fromLatin1(QUrl::toPercentEncoding(value)).replace(QLatin1String("%20"), QLatin1String("+"));
    };
    QStringList parts{pair(QStringLiteral("params[paging][pageSize]"), QString::number(pageSize)),
                      pair(QStringLiteral("params[paging][pageNumber]"), QString::number(page))};
    if (since > 0) {
        const QString time =
            QDateTime::fromSecsSinceEpoch(since, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        parts << pair(QStringLiteral("params[filter][upd_dttm][greaterThan]"), time);
    }
    return parts.join(u'&');
}

QString HaveroSyncApi::extractErrorCode(const ApiFailure &failure) {
    if (const auto body = bodyObject(failure)) {
        if (const auto code = memberText(*body, QStringLiteral("code"))) return *code;
        if (const auto code = memberText(*body, QStringLiteral("error_code"))) return *code;
    }
    return failureTypeCode(failure.type());
}

QString HaveroSyncApi::extractErrorMessage(const ApiFailure &failure) {
    if (const auto body = bodyObject(failure)) {
        if (const auto message = memberText(*body, QStringLiteral("message"))) return *message;
        if (const auto message = memberText(*body, QStringLiteral("error"))) return *message;
    }
    if (failure.message()) return *failure.message();
    return QStringLiteral("Unknown error");
}

QCoro::Task<bool> HaveroSyncApi::isOnline(QString accountId) {
    const Reachability reachability = co_await checkReachable(std::move(accountId));
    co_return reachability.reachable();
}

QCoro::Task<Reachability> HaveroSyncApi::checkReachable(QString accountId) {
    try {
        const auto client = getClient(accountId);
        // Arguments are built before co_await: GCC 12 mishandles aggregate temporaries (the
        // request options) inside a co_await expression.
        QCoro::Task<ApiResponse> request = client->get(QStringLiteral("/api/auth/me"));
        const ApiResponse response = co_await withTimeLimit(std::move(request), m_onlineCheckLimit,
                                                            QStringLiteral("Connection timeout"));
        // Behind a captive portal every path answers 200 with the portal's page: pushing then
        // would only feed writes to the portal.
        if (response.data.isObject()) co_return Reachability{};
        const QString detail = unexpectedFormat(response);
        diagnostic(QStringLiteral("HaveroSyncApi: Offline - ") + detail);
        co_return Reachability{PullPageResponse::describedFailure(detail, FailureKind::unreadableReply)};
    } catch (const TimeLimitExceeded &e) {
        diagnostic(QStringLiteral("HaveroSyncApi: Offline - ") + e.message());
        co_return Reachability{PullPageResponse::describedFailure(e.message(), FailureKind::timeout)};
    } catch (...) {
        diagnostic(QStringLiteral("HaveroSyncApi: Offline - ") +
                   replyExcerpt(describeException(std::current_exception())));
        co_return Reachability{describedFault(std::current_exception(), FailureKind::noConnection)};
    }
}

PullPageResponse HaveroSyncApi::readPullPage(const QString &entity, const QJsonValue &body, int page) {
    const QString detail = QStringLiteral("Pull of ") + entity;
    QList<QJsonObject> items;
    std::optional<qint64> total;
    try {
        // The one reader decides: a page that is not the back office's JSON object, a refusal, or
        // one without its rows (data null, absent, `{}`) is a failed pull, never an empty page,
        // or the cursor would move past records never read.
        const QJsonObject accepted = reply::accepted(withDecodedData(body), reply::Data::rows, detail);
        const QJsonValue success = accepted.value(QStringLiteral("success"));
        if (!success.isUndefined() && !success.isNull() && !success.isBool())
            throw JsonReadError(QStringLiteral("success"),
                                QStringLiteral("expected a boolean, got %1").arg(json::kindName(success)));
        for (const QJsonValue &element : reply::rowsOf(accepted)) {
            if (!element.isObject()) {
                diagnostic(QStringLiteral("HaveroSyncApi: Unexpected item type in data array: ") +
                           json::kindName(element));
                continue;
            }
            if (!element.toObject().isEmpty()) items.append(element.toObject());
        }
        const QJsonValue data = accepted.value(QStringLiteral("data"));
        if (data.isObject()) total = countOf(data.toObject());
        if (!total) total = countOf(accepted);
    } catch (const JsonReadError &) {
        throw; // a value the readers refuse: the caller's failure, as for every reader
    } catch (...) {
        const QString text = describeException(std::current_exception());
        diagnostic(QStringLiteral("HaveroSyncApi: Unreadable page of %1: %2").arg(entity, replyExcerpt(text)));
        diagnostic(QStringLiteral("HaveroSyncApi: The page was: %1 (type: %2)")
                       .arg(replyExcerpt(valueText(body)), json::kindName(body)));
        return PullPageResponse::failure(pageFailureText(entity, body),
                                         describedFault(std::current_exception(), FailureKind::unreadableReply));
    }

    PullPageResponse result;
    result.success = true;
    result.items = std::move(items);
    result.hasMore = total ? qint64(page) * pageSize < *total : result.items.size() >= pageSize;
    const QString totalText = total ? QString::number(*total) : QStringLiteral("null");
    diagnostic(QStringLiteral("HaveroSyncApi: Parsed %1 records, count: %2").arg(result.items.size()).arg(totalText));
    diagnostic(QStringLiteral("HaveroSyncApi: Pulled %1 records for %2 (hasMore: %3, total: %4, page: %5, limit: %6)")
                   .arg(result.items.size())
                   .arg(entity, result.hasMore ? QStringLiteral("true") : QStringLiteral("false"), totalText)
                   .arg(page)
                   .arg(pageSize));
    return result;
}

QCoro::Task<PullPageResponse> HaveroSyncApi::pullUpdatedSince(QString accountId, QString entity, qint64 since, int page,
                                                              int limit) {
    Q_UNUSED(limit) // every page asks for 500 records
    diagnostic(QStringLiteral("HaveroSyncApi: Pulling %1 (since: %2, page: %3, limit: %4)")
                   .arg(entity)
                   .arg(since)
                   .arg(page)
                   .arg(pageSize));
    try {
        const auto client = getClient(accountId);
        // The query is written here rather than by the client: the back office reads nested
        // members in bracket form, in this order.
        const QString pathAndQuery = entityToPath(entity) + u'?' + pullQuery(since, page);
        RequestOptions options;
        options.logBodyLimit = pullPageLogLimit;
        QCoro::Task<ApiResponse> request = client->get(pathAndQuery, {}, options);
        const ApiResponse response = co_await std::move(request);
        co_return readPullPage(entity, response.data, page);
    } catch (const ApiFailure &failure) {
        const QString status = failure.response() ? QString::number(failure.response()->statusCode)
                                                  : QStringLiteral("null");
        diagnostic(QStringLiteral("HaveroSyncApi: Pull failed %1 - %2")
                       .arg(status, replyExcerpt(failure.message().value_or(QString()))));
        co_return PullPageResponse::failure(extractErrorMessage(failure),
                                            describedFault(std::current_exception(), FailureKind::unreadableReply));
    } catch (...) {
        const QString text = describeException(std::current_exception());
        diagnostic(QStringLiteral("HaveroSyncApi: Pull error - ") + replyExcerpt(text));
        co_return PullPageResponse::failure(text,
                                            describedFault(std::current_exception(), FailureKind::unreadableReply));
    }
}

QCoro::Task<SyncApiResponse> HaveroSyncApi::sendOutbox(QString accountId, OutboxEvent event) {
    SyncApiResponse result = co_await sendOnce(accountId, event);
    if (!result.success && event.entity == salesOrderEntity && event.op == OutboxOp::delete_)
        result = co_await settleOrderDeletion(accountId, event, std::move(result));
    co_return result;
}

QCoro::Task<SyncApiResponse> HaveroSyncApi::settleOrderDeletion(QString accountId, OutboxEvent event,
                                                                SyncApiResponse refused) {
    const auto gone = [&](const QString &why) {
        diagnostic(QStringLiteral("HaveroSyncApi: Order %1 is gone (%2)").arg(event.entityId, why));
        SyncApiResponse done;
        done.statusCode = refused.statusCode;
        done.data = QJsonObject{{QStringLiteral("alreadyDeleted"), true}};
        done.success = true;
        return done;
    };
    // The order deleted already, by this till (a reply lost on the way) or another one.
    if (refused.statusCode == 404) co_return gone(QStringLiteral("404"));
    // Only a refusal is worth a look: without a reply, or from a gateway, a server failure or a
    // refused session, the deletion is simply tried again.
    const int status = refused.statusCode.value_or(0);
    const bool refusal = !refused.outcomeUnknown && refused.statusCode && status != 401 && status != 408 &&
                         status != 429 && status < 500;
    if (!refusal) co_return refused;

    // Refused, maybe because the order is not there any more: read it.
    try {
        const auto client = getClient(accountId);
        QCoro::Task<ApiResponse> request = client->get(
            entityToPath(event.entity) + u'/' + encodePathSegment(event.entityId), orderQuery(event));
        const ApiResponse response = co_await std::move(request);
        const QJsonObject body = response.data.toObject();
        const bool readable = response.data.isObject() && body.value(QStringLiteral("success")) == QJsonValue(true) &&
                              body.value(QStringLiteral("data")).isObject();
        if (!response.data.isObject()) {
            refused.outcomeUnknown = true; // not the back office's answer: try again later
            co_return refused;
        }
        if (!readable) co_return gone(QStringLiteral("cannot be read"));
    } catch (const ApiFailure &failure) {
        if (failure.response() && failure.response()->statusCode == 404) co_return gone(QStringLiteral("read: 404"));
        // The read did not tell: the deletion is tried again rather than given up.
        refused.outcomeUnknown = true;
    } catch (...) {
        refused.outcomeUnknown = true;
    }
    co_return refused;
}

QCoro::Task<SyncApiResponse> HaveroSyncApi::sendOnce(QString accountId, OutboxEvent event) {
    diagnostic(
        QStringLiteral("HaveroSyncApi: Sending %1 %2/%3").arg(outboxOpName(event.op), event.entity, event.entityId));
    SyncApiResponse result;
    try {
        const auto client = getClient(accountId);
        ApiRequest request;
        request.path = entityToPath(event.entity);
        if (event.op != OutboxOp::create) request.path += u'/' + encodePathSegment(event.entityId);
        switch (event.op) {
        case OutboxOp::create:
            request.method = "POST";
            request.createsRecord = true;
            break;
        case OutboxOp::update: request.method = "PUT"; break;
        case OutboxOp::delete_: request.method = "DELETE"; break;
        }
        if (event.op != OutboxOp::delete_)
            request.json = event.payload ? QJsonValue(*event.payload) : QJsonValue(QJsonObject());
        if (event.entity == salesOrderEntity) request.queryParameters = orderQuery(event);
        if (event.entity == QLatin1String("invoice") && event.payload) {
            for (const QString &key : {QStringLiteral("locationId"), QStringLiteral("location_id")}) {
                if (!event.payload->contains(key)) continue;
                const QJsonValue location = event.payload->value(key);
                if (!location.isNull())
                    request.queryParameters.insert(QStringLiteral("locationId"), valueText(location));
                break;
            }
        }
        // Lets the back office recognise a write it has already applied (a reply lost on the way).
        if (!event.idempotencyKey.isEmpty()) request.headers.set("Idempotency-Key", event.idempotencyKey.toUtf8());

        const ApiResponse response = co_await client->client().send(std::move(request));
        result.statusCode = response.statusCode;
        const bool noContent = response.statusCode == 204 && response.rawBody.isEmpty();
        if (!response.data.isObject() && !noContent) {
            // Not the back office's answer, or not all of it: the write may have been applied or
            // not, so it is neither delivered nor refused.
            result.errorCode = QStringLiteral("BADRESPONSE");
            result.errorMessage = unexpectedFormat(response);
            result.kind = FailureKind::unreadableReply;
            result.outcomeUnknown = true;
            diagnostic(QStringLiteral("HaveroSyncApi: Unreadable reply - %1: %2")
                           .arg(*result.errorMessage, bodyExcerpt(response)));
            co_return result;
        }
        result.data = response.data.isObject() ? response.data.toObject() : QJsonObject();
        const QJsonValue accepted = result.data->value(QStringLiteral("success"));
        if (accepted.isBool() && !accepted.toBool()) {
            const QJsonObject body = *result.data;
            result.errorCode =
                memberText(body, QStringLiteral("code"))
                    .value_or(memberText(body, QStringLiteral("error_code")).value_or(QStringLiteral("REFUSED")));
            result.errorMessage = memberText(body, QStringLiteral("message"))
                                      .value_or(memberText(body, QStringLiteral("error"))
                                                    .value_or(QStringLiteral("Refused by the back office")));
            result.kind = knownRefusalKind(body).value_or(FailureKind::refused);
            result.words = replyWords(body);
            diagnostic(
                QStringLiteral("HaveroSyncApi: Refused %1 - %2: %3")
                    .arg(QString::number(response.statusCode), *result.errorCode, replyExcerpt(*result.errorMessage)));
            co_return result;
        }
        diagnostic(QStringLiteral("HaveroSyncApi: Success %1").arg(response.statusCode));
        result.success = true;
    } catch (const ApiFailure &failure) {
        if (const std::optional<QString> refused = sessionRefusal(failure)) {
            // The back office refused the session, not the write: a 401 in all but the status
            // line, so the write waits for a valid session rather than being given up.
            result.statusCode = 401;
            result.errorCode = QStringLiteral("UNAUTHORIZED");
            result.errorMessage = *refused;
            result.kind = FailureKind::signedOut;
        } else {
            if (failure.response()) {
                result.statusCode = failure.response()->statusCode;
                result.outcomeUnknown = isGatewayStatus(*result.statusCode);
            }
            result.errorCode = extractErrorCode(failure);
            result.errorMessage = extractErrorMessage(failure);
            // Worded as every other call's failure: from its status and the body's `message`,
            // never from a status line or an `error` member.
            result.kind = failureKind(std::current_exception());
            result.words = backOfficeWords(std::current_exception());
        }
        diagnostic(QStringLiteral("HaveroSyncApi: Failed %1 - %2")
                       .arg(result.statusCode ? QString::number(*result.statusCode) : QStringLiteral("null"),
                            replyExcerpt(*result.errorMessage)));
    } catch (...) {
        const QString text = describeException(std::current_exception());
        diagnostic(QStringLiteral("HaveroSyncApi: Error - ") + replyExcerpt(text));
        result = SyncApiResponse{};
        result.errorCode = QStringLiteral("UNKNOWN_ERROR");
        result.errorMessage = text;
        result.kind = failureKind(std::current_exception());
    }
    co_return result;
}

} // namespace qev
