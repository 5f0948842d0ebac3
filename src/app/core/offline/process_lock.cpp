#include "core/offline/process_lock.h"

#include <QCoreApplication>
#include <QFile>
#include <QList>
#include <QSysInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qev {

namespace {

// Who the lock file open on `fd` names, as its holder wrote it.
QString holderNamedIn(int fd) {
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t n = ::pread(fd, text.data(), size_t(text.size()), 0);
    if (n <= 0) return {};
    text.truncate(n);
    const QList<QByteArray> lines = text.split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok) return {};
    return describeLockHolder(pid, QString::fromUtf8(lines.value(1)), QString::fromUtf8(lines.value(2)));
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

ProcessLock::ProcessLock(QString path) : m_path(std::move(path)) {}

ProcessLock::~ProcessLock() { unlock(); }

ProcessLock::Result ProcessLock::tryLock() {
    if (m_fd >= 0) return Result::locked;
    m_holder.clear();
    const QByteArray name = QFile::encodeName(m_path);
    // A holder that lets go removes the file: one opened just before that is no longer the lock
    // file once it is locked, and the file now at the path is tried instead.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return Result::failed;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            if (held) m_holder = holderNamedIn(fd);
            ::close(fd);
            return held ? Result::held : Result::failed;
        }
        struct stat locked {};
        struct stat atPath {};
        if (::fstat(fd, &locked) != 0 || ::stat(name.constData(), &atPath) != 0 || !sameFile(locked, atPath)) {
            ::close(fd);
            continue;
        }
        // A file an earlier version left open to others is tightened.
        if ((locked.st_mode & 077) != 0) ::fchmod(fd, 0600);
        const QByteArray names = QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                                 QCoreApplication::applicationName().toUtf8() + '\n' +
                                 QSysInfo::machineHostName().toUtf8() + '\n';
        // Written over the old lines before the rest is cut, so a reader never finds it empty. The
        // lock holds also when this fails; only the name of its holder is missing then.
        static_cast<void>(::pwrite(fd, names.constData(), size_t(names.size()), 0) == names.size() &&
                          ::ftruncate(fd, names.size()) == 0);
        m_fd = fd;
        return Result::locked;
    }
    return Result::failed;
}

void ProcessLock::unlock() {
    if (m_fd < 0) return;
    // Removed while still locked, so no one locks the file on its way out.
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

QString describeLockHolder(qint64 pid, const QString &application, const QString &host) {
    QString text = QStringLiteral("process %1").arg(pid);
    if (!application.isEmpty()) text = application + QStringLiteral(", ") + text;
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) text += QStringLiteral(" on ") + host;
    return text;
}

} // namespace qev
