#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace qev {

// A failure raised with a fixed text (a check of a service that failed, not a failure of the back
// office). Screens that show a failure's text form show "Exception: " followed by the text.
class PlainError : public std::runtime_error {
public:
    explicit PlainError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }
    QString toString() const { return QStringLiteral("Exception: ") + m_message; }

private:
    QString m_message;
};

// The text form of a failure as screens show it: "AppException: <message> (Code: <code>)" for the
// data layer's kinds, "Exception: <text>" for a PlainError, the failure's own text otherwise.
QString failureText(std::exception_ptr error);

} // namespace qev
