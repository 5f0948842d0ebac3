#pragma once

#include <QString>

#include <stdexcept>

namespace qev {

// An operation called in a state that does not allow it (for example a REST client asked for an
// account that has no session). Not an AppException: it names a caller's mistake or a race, not
// a failure of the back office.
class StateError : public std::logic_error {
public:
    explicit StateError(const QString &message) : std::logic_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// A step refused with words meant for the shop: the back office's own message, or a sentence of
// ours in the shop's language. Screens show its message as it is; a plain StateError's they do not.
class StateRefusal : public StateError {
public:
    using StateError::StateError;
};

} // namespace qev
