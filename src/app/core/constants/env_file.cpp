/*
 * Finds, reads and parses the settings file into a key-to-value table. Problems with the file
 * itself throw in load(), while fromText() passes over lines it cannot use.
 */
#include "core/constants/env_file.h"

#include <QFile>
#include <QStringList>

namespace qev {

QString EnvFile::defaultPath() {
    // A variable that is set but empty counts as not set.
    const QString custom = qEnvironmentVariable(kOverrideVariable);
    return custom.isEmpty() ? bundledPath() : custom;
}

EnvFile EnvFile::load(const QString &path) {
    QFile file(path);
    if (!file.exists()) throw EnvFileError(QStringLiteral("File not found: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw EnvFileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    const QString text = QString::fromUtf8(file.readAll());
    if (text.trimmed().isEmpty()) throw EnvFileError(QStringLiteral("File is empty: %1").arg(path));
    return fromText(text);
}

EnvFile EnvFile::fromText(const QString &text) {
    EnvFile env;
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Trimming each line also removes the carriage return of Windows line ends. When a key occurs
    // twice, the later line wins.
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1String("export "))) line = line.mid(7).trimmed();
        // Splits at the first "=", so "A=b=c" gives "b=c" for "A". A line without "=" or with
        // nothing before it is skipped.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0) continue;
        const QString key = line.left(eq).trimmed();
        QString value = line.mid(eq + 1).trimmed();
        // The length check keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (value.size() >= 2 && (value.front() == QLatin1Char('"') || value.front() == QLatin1Char('\'')) &&
            value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
        } else {
            // An unquoted value ends at a " #" comment.
            const qsizetype hash = value.indexOf(QLatin1String(" #"));
            // The blank before "#" is required: `a#b # note` gives `a#b`.
            if (hash >= 0) value = value.left(hash).trimmed();
        }
        env.m_values.insert(key, value);
    }
    return env;
}

std::optional<QString> EnvFile::value(const QString &key) const {
    auto it = m_values.constFind(key);
    if (it == m_values.constEnd()) return std::nullopt;
    return *it;
}

} // namespace qev
