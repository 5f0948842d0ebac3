/*
 * Turns a failure, or a result line kept as text, into words for the user in Vietnamese or
 * English. A thrown failure enters through humanize, which reads the words it carries by its type;
 * a stored line enters through displayStoredLine, which hands its reason to humanizeText. Both
 * paths look for an error code first, then ask looksUserReadable whether the words can be shown,
 * and fall back to genericText. Nothing is kept between calls except the code table and most of
 * the patterns, built on first use.
 */
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"

#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/exceptions/state_error.h"
#include "core/network/api_failure.h"
#include "core/network/remote_failure.h"

#include <QHash>
#include <QRegularExpression>

namespace qev {

namespace {

// Both texts are UTF-8 literals and have to stay so, because pick decodes them with fromUtf8.
struct CodeText {
    const char *vi;
    const char *en;
};

// Keys are matched whole and in exact letter case. The two menu_image_ keys are the codes that
// prepareMenuImageForUpload throws, so a code renamed there must be renamed here too.
const QHash<QString, CodeText> &codeTexts() {
    static const QHash<QString, CodeText> texts{
        {QStringLiteral("error_product_name_exists"), {"Tên sản phẩm đã tồn tại", "Product name already exists"}},
        {QStringLiteral("error_product_name_invalid"), {"Tên sản phẩm không hợp lệ", "Invalid product name"}},
        {QStringLiteral("error_product_code_exists"), {"Mã sản phẩm đã tồn tại", "Product code already exists"}},
        {QStringLiteral("error_product_code_invalid"), {"Mã sản phẩm không hợp lệ", "Invalid product code"}},
        {QStringLiteral("error_product_code_barcode_exists"),
         {"Mã/barcode đã được sử dụng", "Code or barcode already in use"}},
        {QStringLiteral("error_product_unit_invalid"), {"Đơn vị tính không hợp lệ", "Invalid product unit"}},
        {QStringLiteral("error_product_not_found"), {"Sản phẩm không tồn tại", "Product not found"}},
        {QStringLiteral("server_error_unknown"),
         {"Lỗi máy chủ. Vui lòng thử lại sau", "Server error. Please try again later"}},
        {QStringLiteral("server_error_access_database"),
         {"Lỗi cơ sở dữ liệu. Vui lòng thử lại sau", "Database error. Please try again later"}},
        {QStringLiteral("create_product_failed"),
         {"Không thể thêm sản phẩm. Vui lòng thử lại.", "Could not add the product. Please try again."}},
        {QStringLiteral("menu_image_empty"),
         {"File ảnh rỗng hoặc không đọc được. Vui lòng chọn ảnh khác.",
          "The image file is empty or could not be read. Please choose another photo."}},
        {QStringLiteral("menu_image_unsupported_format"),
         {"Không xử lý được định dạng ảnh (thường gặp với HEIC trên iPhone). Hãy chụp lại hoặc chọn ảnh JPG/PNG "
          "trong Thư viện ảnh.",
          "This image format could not be processed (common with iPhone HEIC). Take a new photo or pick a JPG/PNG "
          "from your photo library."}},
    };
    return texts;
}

// Anchored at both ends, so only a text that is nothing but a code matches: "error_x" does,
// "error_x failed" does not.
const QRegularExpression &bareCode() {
    static const QRegularExpression pattern(QStringLiteral("^(error_|server_error_)[a-z0-9_]+$"));
    return pattern;
}

// Lets a single word pass as readable: "Lỗi" has no blank, but its accented letter shows that it
// is neither a code nor a raw English word.
const QRegularExpression &vietnameseLetter() {
    static const QRegularExpression pattern(
        QStringLiteral("[àáạảãâầấậẩẫăằắặẳẵèéẹẻẽêềếệểễìíịỉĩòóọỏõôồốộổỗơờớợởỡùúụủũưừứựửữỳýỵỷỹđ]"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "AppException:" or "ServerException:", blanks, then the run up to a blank or "(".
std::optional<QString> codeAfter(const QString &text, const QString &prefix) {
    // The prefix may stand anywhere in the text. "AppException: error_product_not_found (404)"
    // gives "error_product_not_found", since the capture stops at the blank before the bracket.
    const QRegularExpression pattern(QRegularExpression::escape(prefix) + QStringLiteral("\\s*([^\\s(]+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (match.hasMatch()) return match.captured(1);
    return std::nullopt;
}

// What a transport failure's reply or cause says, code or sentence; empty without either.
QString replyWords(const ApiFailure &failure) {
    // A cause takes precedence over the reply. When there is a cause of another type the result is
    // empty and the reply is not consulted; humanize then takes its sentence from failureReason.
    if (failure.cause()) {
        try {
            std::rethrow_exception(failure.cause());
        } catch (const AppException &e) {
            return e.message();
        } catch (...) {
            return QString();
        }
    }
    if (!failure.response() || !failure.response()->data.isObject()) return QString();
    return bodyMessageOr(failure.response()->data.toObject(), QString());
}

QString pick(bool vietnamese, const CodeText &text) { return QString::fromUtf8(vietnamese ? text.vi : text.en); }

} // namespace

QString MenuImageImportErrorMessages::genericText(bool vietnamese) {
    return pick(vietnamese,
                {"Không thể thêm sản phẩm. Vui lòng thử lại.", "Could not add the product. Please try again."});
}

std::optional<QString> MenuImageImportErrorMessages::messageForCode(bool vietnamese, const QString &code) {
    const auto found = codeTexts().constFind(code);
    if (found == codeTexts().constEnd()) return std::nullopt;
    return pick(vietnamese, *found);
}

// The tests run from what rules a text out to what lets it in: a raw exception prefix or a bare
// code fails first, then a blank between words or one Vietnamese letter is enough.
bool MenuImageImportErrorMessages::looksUserReadable(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return false;
    // Must come before the search for a blank, because "Exception: timeout" has one and would
    // otherwise pass as a sentence.
    for (const char *prefix : {"AppException:", "ServerException:", "Exception:"})
        if (trimmed.startsWith(QLatin1String(prefix))) return false;
    if (bareCode().match(trimmed).hasMatch()) return false;
    for (const QChar c : trimmed)
        if (c.isSpace()) return true;
    return vietnameseLetter().match(trimmed).hasMatch();
}

// Tries the most definite form first: the word after an exception prefix, then a text that is a
// code as a whole, then a code inside other text. The result need not be a known code, so callers
// still look it up with messageForCode.
std::optional<QString> MenuImageImportErrorMessages::extractApiErrorCode(const QString &text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    if (auto code = codeAfter(trimmed, QStringLiteral("AppException:"))) return code;
    if (auto code = codeAfter(trimmed, QStringLiteral("ServerException:"))) return code;
    if (bareCode().match(trimmed).hasMatch()) return trimmed;
    // The match starts at the leftmost place where either form fits, so "HTTP 500
    // server_error_unknown" gives "server_error_unknown" and not its tail "error_unknown".
    static const QRegularExpression anywhere(QStringLiteral("(error_[a-z0-9_]+|server_error_[a-z0-9_]+)"));
    const QRegularExpressionMatch match = anywhere.match(trimmed);
    if (match.hasMatch()) return match.captured(1);
    return std::nullopt;
}

// A code outranks the sentence around it: a readable text that contains an unknown code still
// becomes the generic text.
QString MenuImageImportErrorMessages::humanizeText(bool vietnamese, const QString &text) {
    const std::optional<QString> code = extractApiErrorCode(text);
    if (!code) return looksUserReadable(text) ? text : genericText(vietnamese);
    return messageForCode(vietnamese, *code).value_or(genericText(vietnamese));
}

QString MenuImageImportErrorMessages::humanize(bool vietnamese, std::exception_ptr failure) {
    // The words the failure carries, and whether they speak to the shop: a data-layer failure's
    // message, a plain error's or a refusal's fixed text, the back office's message in a reply.
    // Anything else (a step out of order, a library's exception) speaks to a developer.
    QString words;
    // Goes false for failures whose words are meant for developers; those words may still yield a
    // code, but are not shown themselves.
    bool speaks = true;
    try {
        // Rethrowing is how the failure's type is recovered. Handlers are tried in order, so
        // std::exception stays after the named kinds; one that derives from it would otherwise be
        // caught there and lose its words.
        if (failure) std::rethrow_exception(failure);
    } catch (const AppException &e) {
        words = e.message();
    } catch (const PlainError &e) {
        words = e.message();
    } catch (const StateRefusal &e) {
        words = e.message();
    } catch (const ApiFailure &f) {
        words = replyWords(f);
    } catch (const std::exception &e) {
        words = QString::fromUtf8(e.what());
        speaks = false;
    } catch (...) {
        speaks = false;
    }
    words = words.trimmed();
    // The whole text is looked up before any pattern is tried, because codes such as
    // "menu_image_empty" have no "error_" in them and extractApiErrorCode would not find them.
    if (auto known = messageForCode(vietnamese, words)) return *known;
    if (const std::optional<QString> code = extractApiErrorCode(words))
        return messageForCode(vietnamese, *code).value_or(genericText(vietnamese));
    // A code of no known kind, or no words for the shop at all.
    if (!speaks || (!words.isEmpty() && !looksUserReadable(words))) return genericText(vietnamese);
    // The back office's own message, else a sentence for what went wrong (no connection, no answer
    // in time, an error status), in the shop's language.
    const QString reason = failureReason(failure, vietnamese);
    // The reason passes the same test as the other words, so a bare code is replaced by the
    // generic text.
    return looksUserReadable(reason) ? reason : genericText(vietnamese);
}

// Splits at the first ": ", the separator importRows puts between name and reason. In Vietnamese,
// "Cafe: error_product_not_found" becomes "Cafe: Sản phẩm không tồn tại".
QString MenuImageImportErrorMessages::displayStoredLine(bool vietnamese, const QString &line) {
    const qsizetype split = line.indexOf(QStringLiteral(": "));
    // Covers both a line without the separator (-1) and one that starts with it (0), where there
    // is no name to keep.
    if (split <= 0) return humanizeText(vietnamese, line);
    const QString name = line.left(split).trimmed();
    const QString rest = line.mid(split + 2).trimmed();
    if (looksUserReadable(rest)) return line;
    return name + QStringLiteral(": ") + humanizeText(vietnamese, rest);
}

} // namespace qev
