#include "core/exceptions/app_exception.h"

namespace qev {

AppException::AppException(QString message, std::optional<QString> code)
    : m_message(std::move(message)), m_code(std::move(code)), m_what(toString().toUtf8()) {}

QString AppException::toString() const {
    QString text = QStringLiteral("AppException: ") + m_message + QLatin1Char(' ');
    if (m_code) text += QStringLiteral("(Code: ") + *m_code + QLatin1Char(')');
    return text;
}

} // namespace qev
