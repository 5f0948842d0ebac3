#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <unistd.h>

namespace qev {

namespace testsupport {

// Sends what the process writes to standard output into a temporary file while it lives, so a
// test can read back the console lines the application prints (they go to standard output, not
// to Qt's message log). Test-framework output written meanwhile lands there too.
class CapturedStdout {
public:
    CapturedStdout() {
        std::fflush(stdout);
        if (!m_file.open()) return;
        m_saved = ::dup(STDOUT_FILENO);
        if (m_saved >= 0) ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~CapturedStdout() {
        std::fflush(stdout);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDOUT_FILENO);
            ::close(m_saved);
        }
    }
    CapturedStdout(const CapturedStdout &) = delete;
    CapturedStdout &operator=(const CapturedStdout &) = delete;

    // Everything written so far.
    QString text() const {
        std::fflush(stdout);
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList lines() const {
        QStringList all = text().split(QLatin1Char('\n'));
        if (!all.isEmpty() && all.last().isEmpty()) all.removeLast();
        return all;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace testsupport

} // namespace qev
