#pragma once

#include <QString>

#include <stdexcept>

// A call made in a state that does not allow it (a store asked for while no database is open).
class OfflineStateError : public std::logic_error {
public:
    explicit OfflineStateError(const QString &message)
        : std::logic_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};
