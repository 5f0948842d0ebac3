/*
 * Turns a captured exception into text by rethrowing it and catching it by type; a null pointer
 * gives empty text. AppException derives from std::exception, so its handler must stay ahead of
 * the general one.
 */
#include "core/exceptions/plain_error.h"

#include "core/exceptions/app_exception.h"

namespace qev {

QString failureText(std::exception_ptr error) {
    if (!error) return QString();
    try {
        std::rethrow_exception(error);
    } catch (const AppException &e) {
        return e.toString();
    } catch (const PlainError &e) {
        return e.toString();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace qev
