#pragma once

#include <QString>

#include <stdexcept>

namespace qev {

// A failure of the embedded document database: the file cannot be opened, read or written, it is
// held by another process, a line is damaged, or the database was closed.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace qev
