#include "core/exceptions/failure_text.h"

#include "core/exceptions/app_exception.h"
#include "core/exceptions/plain_error.h"
#include "core/exceptions/state_error.h"
#include "core/network/api_failure.h"
#include "core/network/remote_failure.h"
#include "core/network/transport_failure_mapping.h"

#include <QJsonObject>
#include <QRegularExpression>

namespace qev {

namespace {

struct Words {
    const char *vi;
    const char *en;
};

QString say(const Words &words, bool vietnamese) { return QString::fromUtf8(vietnamese ? words.vi : words.en); }

constexpr Words kNoConnection{"Không kết nối được máy chủ", "Could not reach the server"};
constexpr Words kTimeout{"Máy chủ không trả lời kịp", "The server did not answer in time"};
constexpr Words kCancelled{"Yêu cầu đã bị hủy", "The request was cancelled"};
constexpr Words kCertificate{"Chứng chỉ của máy chủ không hợp lệ", "The server's certificate is not valid"};
constexpr Words kUnreadable{"Máy chủ trả lời dữ liệu không đọc được", "The server's reply could not be read"};
constexpr Words kSignedOut{"Phiên đăng nhập đã hết hạn, vui lòng đăng nhập lại",
                           "Your session has expired, please sign in again"};
constexpr Words kNotFound{"Không tìm thấy dữ liệu", "Nothing was found"};
constexpr Words kCache{"Không đọc/ghi được dữ liệu trên máy", "Could not read or write the data on this device"};
constexpr Words kUnknown{"Đã có lỗi xảy ra", "Something went wrong"};
constexpr Words kUnreadableInvoice{"Máy chủ gửi một hóa đơn không đọc được",
                                   "The server sent an invoice that could not be read"};
constexpr Words kUnreadableRecord{"Máy chủ gửi một dòng dữ liệu không đọc được",
                                  "The server sent a record that could not be read"};
constexpr Words kInvalidInput{"Dữ liệu gửi đi không hợp lệ", "What was sent is not valid"};
constexpr Words kProductCodeTaken{"Mã sản phẩm đã tồn tại", "Product code already exists"};

QString serverError(std::optional<int> status, bool vietnamese) {
    if (!status) return vietnamese ? QStringLiteral("Máy chủ báo lỗi") : QStringLiteral("The server reported an error");
    return vietnamese ? QStringLiteral("Máy chủ báo lỗi (mã %1)").arg(*status)
                      : QStringLiteral("The server reported an error (status %1)").arg(*status);
}

// Texts this app itself puts in a failure when the back office said nothing: not a message to show.
bool isOwnFallback(const QString &message) {
    static const QStringList fallbacks{
        QStringLiteral("Server error"),
        QStringLiteral("Unknown error"),
        QStringLiteral("unknown error"),
        QStringLiteral("Network error occurred"),
        QStringLiteral("Not found"),
        QStringLiteral("Request timeout"),
        QStringLiteral("No internet connection"),
        QStringLiteral("Request cancelled"),
        QStringLiteral("Invalid response format"),
    };
    // A source's own code for a refusal without words ("delete_topping_failed").
    static const QRegularExpression code(QStringLiteral("^[a-z0-9]+(_[a-z0-9]+)+$"));
    return message.trimmed().isEmpty() || fallbacks.contains(message.trimmed()) ||
           message.startsWith(QLatin1String("Server error (status")) || code.match(message.trimmed()).hasMatch();
}

std::optional<int> statusOf(const AppException &e) {
    if (!e.code()) return std::nullopt;
    bool ok = false;
    const int status = e.code()->toInt(&ok);
    // A refusal inside a 2xx reply has no error status worth naming.
    return ok && (status < 200 || status > 299) ? std::optional<int>(status) : std::nullopt;
}

// A failure its source described: its kind's sentence, or the back office's words where the kind
// leaves them the say. Never its message: that is a developer's detail.
QString describedReason(const AppException &e, bool vietnamese) {
    switch (e.kind()) {
    case FailureKind::noConnection: return say(kNoConnection, vietnamese);
    case FailureKind::timeout: return say(kTimeout, vietnamese);
    case FailureKind::cancelled: return say(kCancelled, vietnamese);
    case FailureKind::badCertificate: return say(kCertificate, vietnamese);
    case FailureKind::signedOut: return say(kSignedOut, vietnamese);
    case FailureKind::localData: return say(kCache, vietnamese);
    case FailureKind::unreadableReply: return say(kUnreadable, vietnamese);
    case FailureKind::unreadableInvoice: return say(kUnreadableInvoice, vietnamese);
    case FailureKind::unreadableRecord: return say(kUnreadableRecord, vietnamese);
    case FailureKind::productCodeTaken: return say(kProductCodeTaken, vietnamese);
    case FailureKind::notFound:
    case FailureKind::invalidInput:
    case FailureKind::serverError:
    case FailureKind::refused:
    case FailureKind::unknown: break;
    }
    if (e.words()) return *e.words();
    switch (e.kind()) {
    case FailureKind::notFound: return say(kNotFound, vietnamese);
    case FailureKind::invalidInput: return say(kInvalidInput, vietnamese);
    case FailureKind::serverError: return serverError(statusOf(e), vietnamese);
    case FailureKind::refused: return serverError(std::nullopt, vietnamese);
    default: return say(kUnknown, vietnamese);
    }
}

QString apiFailureReason(const ApiFailure &failure, bool vietnamese) {
    switch (failure.type()) {
    case ApiFailureType::ConnectionTimeout:
    case ApiFailureType::SendTimeout:
    case ApiFailureType::ReceiveTimeout: return say(kTimeout, vietnamese);
    case ApiFailureType::BadCertificate: return say(kCertificate, vietnamese);
    case ApiFailureType::Cancelled: return say(kCancelled, vietnamese);
    case ApiFailureType::ConnectionError: return say(kNoConnection, vietnamese);
    case ApiFailureType::BadResponse:
    case ApiFailureType::Unknown: break;
    }
    if (failure.cause()) return failureReason(failure.cause(), vietnamese);
    if (!failure.response()) return say(kUnknown, vietnamese);
    const ApiResponse &response = *failure.response();
    if (response.statusCode == 401) return say(kSignedOut, vietnamese);
    if (response.data.isObject()) {
        const QJsonObject body = response.data.toObject();
        if (knownRefusalKind(body) == FailureKind::productCodeTaken) return say(kProductCodeTaken, vietnamese);
        if (const auto words = replyWords(body)) return *words;
    }
    // A 2xx refused only because its body could not be read.
    if (response.statusCode >= 200 && response.statusCode <= 299) return say(kUnreadable, vietnamese);
    return serverError(response.statusCode, vietnamese);
}

} // namespace

QString unreadableReplyMessage() { return QStringLiteral("Invalid response format"); }

QString failureReason(std::exception_ptr error, bool vietnamese) {
    if (!error) return QString();
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return apiFailureReason(failure, vietnamese);
    } catch (const AppException &e) {
        if (e.isDescribed()) return describedReason(e, vietnamese);
        // Not described: worded from its class, and from its message where that is no developer's.
        if (dynamic_cast<const TimeoutException *>(&e)) return say(kTimeout, vietnamese);
        if (dynamic_cast<const NetworkException *>(&e))
            return say(e.message() == QLatin1String("Request cancelled") ? kCancelled : kNoConnection, vietnamese);
        if (dynamic_cast<const UnauthorizedException *>(&e)) return say(kSignedOut, vietnamese);
        if (dynamic_cast<const CacheException *>(&e)) return say(kCache, vietnamese);
        // "Invalid product units response": a reader's word for a reply it could not read.
        static const QRegularExpression invalidReply(QStringLiteral("^Invalid [\\w /]+ (response|data)$"));
        // A source's prefix before a reader's own text (back_office_failure.h): a reply it could
        // not read, told in a developer's words.
        static const QRegularExpression wrappedReader(QStringLiteral("^(Unexpected error|Failed to get [\\w ]+): "));
        if (e.message() == unreadableReplyMessage() || invalidReply.match(e.message().trimmed()).hasMatch() ||
            (!e.code() && wrappedReader.match(e.message()).hasMatch()))
            return say(kUnreadable, vietnamese);
        if (!isOwnFallback(e.message())) return e.message().trimmed();
        if (dynamic_cast<const NotFoundException *>(&e)) return say(kNotFound, vietnamese);
        return serverError(statusOf(e), vietnamese);
    } catch (const StateRefusal &e) {
        return e.message().trimmed().isEmpty() ? say(kUnknown, vietnamese) : e.message().trimmed();
    } catch (const StateError &) {
        // A step taken out of order; its text is for a developer.
        return say(kUnknown, vietnamese);
    } catch (const PlainError &e) {
        return e.message().trimmed().isEmpty() ? say(kUnknown, vietnamese) : e.message().trimmed();
    } catch (...) {
        // A reader's or caller's own mistake: its text names our internals, not the shop's problem.
        return say(kUnknown, vietnamese);
    }
}

std::optional<QString> backOfficeWords(std::exception_ptr error) {
    if (!error) return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        if (failure.cause()) return backOfficeWords(failure.cause());
        if (!failure.response() || !failure.response()->data.isObject()) return std::nullopt;
        return replyWords(failure.response()->data.toObject());
    } catch (const AppException &e) {
        if (e.isDescribed()) return e.words();
        if (isOwnFallback(e.message())) return std::nullopt;
        // What the shop reads is the message itself unless it is ours (a reader's text, a kind's
        // fixed text); a refused session keeps the back office's words, read as a sentence of ours.
        if (!dynamic_cast<const UnauthorizedException *>(&e) && failureReason(error) != e.message().trimmed())
            return std::nullopt;
        return e.message().trimmed();
    } catch (...) {
        return std::nullopt;
    }
}

FailureKind failureKind(std::exception_ptr error) {
    if (!error) return FailureKind::unknown;
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        return e.kind();
    } catch (const ApiFailure &failure) {
        if (failure.cause()) return failureKind(failure.cause());
        return mapTransportFailure(failure)->kind();
    } catch (const StateRefusal &) {
        return FailureKind::refused;
    } catch (...) {
        return FailureKind::unknown;
    }
}

QString failureSentence(const QString &action, std::exception_ptr error, bool vietnamese) {
    return action + QStringLiteral(": ") + failureReason(error, vietnamese);
}

} // namespace qev
