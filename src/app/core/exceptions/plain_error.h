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

// A failure of one of the shop's own devices (a printer, its print service), with the reason as
// the device or its service gave it: words the shop can act on ("out of paper"), so screens tell
// them, where a PlainError's text is a developer's.
class DeviceError : public PlainError {
public:
    using PlainError::PlainError;
};

// The text form of a failure as screens show it: "AppException: <message> (Code: <code>)" for the
// data layer's kinds, "Exception: <text>" for a PlainError, the failure's own text otherwise.
QString failureText(std::exception_ptr error);

} // namespace qev
