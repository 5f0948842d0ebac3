#pragma once

#include <QHash>
#include <QString>

#include <stdexcept>

#include <optional>

namespace qev {

// The ".env" settings file: KEY=VALUE lines, "#" comments, optional quotes around values.
// The copy compiled into the application is read unless QEV_ENV_FILE names another file, which is
// how the demo and the tests point the application at a local back office.
class EnvFile {
public:
    static constexpr const char *kOverrideVariable = "QEV_ENV_FILE";
    static QString bundledPath() { return QStringLiteral(":/assets/.env"); }

    // The file to read: the override when set, else the bundled one.
    static QString defaultPath();

    // Reads and parses `path`. A missing, unreadable or empty file fails with a message that
    // says which.
    static EnvFile load(const QString &path);

    static EnvFile fromText(const QString &text);

    std::optional<QString> value(const QString &key) const;
    const QHash<QString, QString> &values() const { return m_values; }

private:
    QHash<QString, QString> m_values;
};

class EnvFileError : public std::runtime_error {
public:
    explicit EnvFileError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace qev
