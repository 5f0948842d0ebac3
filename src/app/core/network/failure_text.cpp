#include "core/exceptions/failure_text.h"

#include "core/exceptions/app_exception.h"
#include "core/exceptions/plain_error.h"
#include "core/exceptions/state_error.h"
#include "core/network/api_failure.h"
#include "core/network/remote_failure.h"
#include "core/network/transport_failure_mapping.h"

#include <QDebug>
#include <QJsonObject>

namespace qev {

namespace {

struct Words {
    const char *vi;
    const char *en;
};

QString say(const Words &words, bool vietnamese) { return QString::fromUtf8(vietnamese ? words.vi : words.en); }

constexpr Words kNoConnection{"Không kết nối được máy chủ", "Could not reach the server"};
constexpr Words kConnectionLost{"Mất kết nối trước khi máy chủ trả lời",
                                "The connection closed before the server answered"};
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

// A failure nobody described reaches the shop as "something went wrong"; what it was is kept here.
void logUndescribed(const QString &detail) {
    qWarning().noquote() << "A failure without a kind reached the screen:" << detail;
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
    case FailureKind::connectionLost: return say(kConnectionLost, vietnamese);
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
    case ApiFailureType::OutcomeUnknown: return say(kConnectionLost, vietnamese);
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
        // Nobody described it: the kind its class stands for says what the shop reads, and its
        // message, a developer's text, goes to the log only.
        logUndescribed(e.toString());
        switch (e.kind()) {
        case FailureKind::timeout: return say(kTimeout, vietnamese);
        case FailureKind::noConnection: return say(kNoConnection, vietnamese);
        case FailureKind::signedOut: return say(kSignedOut, vietnamese);
        case FailureKind::localData: return say(kCache, vietnamese);
        case FailureKind::notFound: return say(kNotFound, vietnamese);
        default: return say(kUnknown, vietnamese);
        }
    } catch (const StateRefusal &e) {
        // Words meant for the shop: a sentence of ours, or the back office's own words.
        if (isShopText(e.message())) return e.message().trimmed();
        logUndescribed(e.message());
        return say(kUnknown, vietnamese);
    } catch (const StateError &e) {
        // A step taken out of order; its text is for a developer.
        logUndescribed(e.message());
        return say(kUnknown, vietnamese);
    } catch (const DeviceError &e) {
        // The device's own reason, as its service gave it.
        if (isShopText(e.message())) return e.message().trimmed();
        logUndescribed(e.message());
        return say(kUnknown, vietnamese);
    } catch (const PlainError &e) {
        // A check of ours that failed: its text is for a developer.
        logUndescribed(e.message());
        return say(kUnknown, vietnamese);
    } catch (const std::exception &e) {
        logUndescribed(QString::fromUtf8(e.what()));
        return say(kUnknown, vietnamese);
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
        // Only a source that described the failure says which words are the back office's.
        return e.words();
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

bool writeMayHaveLanded(std::exception_ptr error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return writeMayHaveLanded(std::make_exception_ptr(*mapTransportFailure(failure)));
    } catch (const AppException &e) {
        switch (e.kind()) {
        // An answer that is not the back office's JSON (a portal's page, a body cut short) says
        // nothing of what became of the request.
        case FailureKind::unreadableReply: return true;
        case FailureKind::serverError: {
            // A gateway answers for a back office it could not reach in time or at all.
            const int status = e.code() ? e.code()->toInt() : 0;
            return status == 502 || status == 503 || status == 504;
        }
        case FailureKind::noConnection:
        case FailureKind::connectionLost:
        case FailureKind::timeout:
        case FailureKind::cancelled: return e.requestLeft();
        default: return false;
        }
    } catch (...) {
        return false;
    }
}

QString failureSentence(const QString &action, std::exception_ptr error, bool vietnamese) {
    return action + QStringLiteral(": ") + failureReason(error, vietnamese);
}

} // namespace qev
