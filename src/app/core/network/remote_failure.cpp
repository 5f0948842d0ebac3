/*
 * Turns caught exceptions and refusing or unreadable reply bodies into described failures that
 * carry a FailureKind and, where the reply has some, words fit to show. rethrowRemoteFailure
 * serves catch blocks, while requireAcceptedObject and the two throw helpers serve bodies that did
 * arrive. The text checks meet in isShopText, which replyWords asks before it lets a message
 * through; the unfiltered message still goes into the exception's own text. Apart from constant
 * tables and patterns built on first use, no state is kept.
 */
#include "core/network/remote_failure.h"

#include "core/network/api_failure.h"
#include "core/network/transport_failure_mapping.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"

#include <QDebug>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>

namespace qev {

// The pointer must hold an exception, since rethrowing a null one is undefined. Handlers are tried
// from the top, so the specific types have to stay above std::exception, which would also take any
// type derived from it.
void rethrowRemoteFailure(std::exception_ptr error, const TransportFailureMapping &mapping, const QString &prefix,
                          FailureKind unreadRow) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException &) {
        throw;
    } catch (const ApiFailure &) {
        // A throw from inside a handler is not caught by its sibling handlers, so the mapped
        // AppException leaves the function directly.
        rethrowAsAppException(std::current_exception(), mapping);
    } catch (const JsonReadError &e) {
        const QString detail = prefix + QString::fromUtf8(e.what());
        qWarning().noquote() << "A reply's record could not be read:" << detail;
        throwDescribed(ServerException(detail), unreadRow);
    } catch (const std::exception &e) {
        const QString detail = prefix + QString::fromUtf8(e.what());
        qWarning().noquote() << "A back-office call failed in this app:" << detail;
        throwDescribed(ServerException(detail), FailureKind::unknown);
    } catch (...) {
        throwDescribed(ServerException(prefix + QStringLiteral("unknown error")), FailureKind::unknown);
    }
}

bool isRefusal(const QJsonObject &body) {
    const QJsonValue success = body.value(QStringLiteral("success"));
    // toBool() also gives false for a value that is no boolean, so without isBool() a missing
    // "success" would read as a refusal.
    return success.isBool() && !success.toBool();
}

QString bodyMessageOr(const QJsonObject &body, const QString &fallback) {
    const QJsonValue message = body.value(QStringLiteral("message"));
    // The fallback stands in for a missing or null message; a blank one does not bring it in.
    if (message.isUndefined() || message.isNull()) return fallback;
    if (message.isObject() || message.isArray()) return QString::fromUtf8(JsonWriter::compact(message));
    return json::lenientText(message);
}

namespace {

// A web page, or a piece of one (a gateway's error page put into "message"): a tag or a doctype.
bool isMarkup(const QString &text) {
    // A tag name must start with a letter and a closing bracket must follow, so "stock < 5" stays
    // ordinary text.
    static const QRegularExpression tag(QStringLiteral("<\\s*(!doctype|/?[a-z][a-z0-9]*)(\\s[^<>]*)?/?>"),
                                        QRegularExpression::CaseInsensitiveOption);
    return tag.match(text).hasMatch();
}

// A JSON object or list written out, whole or cut short.
bool isJsonText(const QString &text) {
    // Callers pass trimmed text, so the first character can decide. "[Draft] saved" gets past this
    // line, but it neither parses nor starts like an object or a list of objects, so it is not
    // taken for JSON.
    if (!text.startsWith(u'{') && !text.startsWith(u'[')) return false;
    QJsonParseError error{};
    QJsonDocument::fromJson(text.toUtf8(), &error);
    return error.error == QJsonParseError::NoError || text.startsWith(QLatin1String("{\"")) ||
           text.startsWith(QLatin1String("[{"));
}

// A client's or a server's status line: "HTTP/1.1 500 Internal Server Error", "502 Bad Gateway",
// "The back office answered with status 500".
bool isStatusLine(const QString &text) {
    static const QRegularExpression line(QStringLiteral("^HTTP/\\d|\\bstatus(\\s+code)?:?\\s*\\d{3}\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression code(QStringLiteral("^\\d{3}\\s+"));
    // Entries must be lower case, because the text is lowered before the lookup.
    static const QStringList reasons{
        QStringLiteral("bad request"),
        QStringLiteral("unauthorized"),
        QStringLiteral("forbidden"),
        QStringLiteral("method not allowed"),
        QStringLiteral("conflict"),
        QStringLiteral("unprocessable entity"),
        QStringLiteral("unprocessable content"),
        QStringLiteral("too many requests"),
        QStringLiteral("internal server error"),
        QStringLiteral("bad gateway"),
        QStringLiteral("service unavailable"),
        QStringLiteral("gateway timeout"),
        QStringLiteral("not found"),
        QStringLiteral("request timeout"),
    };
    if (line.match(text).hasMatch()) return true;
    // A reason phrase alone ("Internal Server Error") may be all a back office says; after its
    // status it is a status line.
    const QRegularExpressionMatch status = code.match(text);
    // For "502 Bad Gateway" the four characters "502 " are cut off and "bad gateway" is found in
    // the list. "404 chairs left" leaves "chairs left", which is not listed, so it is no status
    // line.
    return status.hasMatch() && reasons.contains(text.mid(status.capturedLength()).toLower());
}

// An exception's text a server let through: a database's complaint, a stack's frame.
bool isServerTrace(const QString &text) {
    // After "at" both a source file's extension and a line number are needed: "at
    // /srv/Order.php:42" matches, "at noon" does not.
    static const QRegularExpression trace(QStringLiteral("SQLSTATE\\[|\\bat .+\\.(php|js|java|py):\\d+|Exception: "));
    return trace.match(text).hasMatch();
}

} // namespace

bool isShopText(const QString &text) {
    // Compared exactly, case included, which is why "Unknown error" and "unknown error" both
    // appear. Several of these are set as messages in transport_failure_mapping.cpp; rewording one
    // there without the same change here would let it pass as readable text.
    static const QStringList fallbacks{
        QStringLiteral("Server error"),      QStringLiteral("Unknown error"),
        QStringLiteral("unknown error"),     QStringLiteral("Network error occurred"),
        QStringLiteral("Network error"),     QStringLiteral("Not found"),
        QStringLiteral("Request timeout"),   QStringLiteral("No internet connection"),
        QStringLiteral("Request cancelled"), QStringLiteral("Invalid response format"),
    };
    // At least one underscore is needed, so a single word such as "Saved" is not taken for a code.
    static const QRegularExpression code(QStringLiteral("^[A-Za-z0-9]+(_[A-Za-z0-9]+)+$"));
    // Matches a letter of any script, so a Cyrillic or Arabic message passes while "42" or "--"
    // fails.
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    const QString trimmed = text.trimmed();
    return !trimmed.isEmpty() && !fallbacks.contains(trimmed) && !code.match(trimmed).hasMatch() &&
           letter.match(trimmed).hasMatch() && !isMarkup(trimmed) && !isJsonText(trimmed) && !isStatusLine(trimmed) &&
           !isServerTrace(trimmed);
}

std::optional<QString> replyWords(const QJsonObject &body) {
    // An "error" beside it is a developer's (an exception's text, a stack's first line).
    const QJsonValue value = body.value(QLatin1String("message"));
    // isString() keeps out numbers and nested objects, which bodyMessageOr would write out as
    // text.
    if (value.isString() && isShopText(value.toString())) return value.toString().trimmed();
    return std::nullopt;
}

std::optional<FailureKind> knownRefusalKind(const QJsonObject &body) {
    static const QHash<QString, FailureKind> kinds{
        {QStringLiteral("error_product_code_exists"), FailureKind::productCodeTaken},
        {QStringLiteral("error_product_code_barcode_exists"), FailureKind::productCodeTaken},
    };
    // "message" is looked up first, so it wins when both keys hold known codes. A value that is no
    // string reads as empty text, which the table does not hold. With message "Refused" and code
    // "error_product_code_exists", the first lookup misses and the second gives productCodeTaken.
    for (const char *key : {"message", "code"}) {
        const auto found = kinds.constFind(body.value(QLatin1String(key)).toString().trimmed());
        if (found != kinds.constEnd()) return *found;
    }
    return std::nullopt;
}

void throwRefusedReply(const QJsonObject &body, const QString &detail, std::optional<int> status) {
    // The exception's text and the words to show are kept apart: for the message
    // "error_product_code_exists" the text keeps the code, the kind becomes productCodeTaken and
    // the words stay empty.
    throwDescribed(ServerException(bodyMessageOr(body, detail), status),
                   knownRefusalKind(body).value_or(FailureKind::refused), replyWords(body));
}

void throwUnreadableReply(const QString &detail, std::optional<int> status) {
    throwDescribed(ServerException(detail, status), FailureKind::unreadableReply);
}

QJsonObject requireAcceptedObject(const QJsonValue &body, const QString &invalidText, const QString &fallback) {
    // The helper does not return, so toObject() below cannot turn a list or a text into an empty
    // object unnoticed.
    if (!body.isObject()) throwUnreadableReply(invalidText);
    const QJsonObject object = body.toObject();
    if (isRefusal(object)) throwRefusedReply(object, fallback);
    return object;
}

} // namespace qev
