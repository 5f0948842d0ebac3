#include "core/offline/database_core_files.h"

#include "core/offline/process_lock.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qev::databasefile {

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Writes all of `data`; gives the bytes written (fewer when the system refused the rest, with
// errno telling why).
qint64 writeAll(int fd, const QByteArray &data) {
    qint64 done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (n == 0) break;
        done += n;
    }
    return done;
}

// Flushes the file's data to the disk itself, not just to the system's cache.
bool syncFileData(int fd) {
    int r;
#if defined(Q_OS_DARWIN)
    if (::fcntl(fd, F_FULLFSYNC) == 0) return true;
    do r = ::fsync(fd);
    while (r != 0 && errno == EINTR);
#else
    do r = ::fdatasync(fd);
    while (r != 0 && errno == EINTR);
#endif
    return r == 0;
}

// Writes a range of a file's data out to the disk and waits for it, without the file's metadata
// (cheap: no journal commit); a full flush still has to follow.
bool writeOut(int fd, qint64 offset, qint64 length) {
#if defined(Q_OS_LINUX)
    int r;
    do
        r = ::sync_file_range(fd, offset, length,
                              SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    while (r != 0 && errno == EINTR);
    return r == 0;
#else
    Q_UNUSED(offset);
    Q_UNUSED(length);
    return syncFileData(fd);
#endif
}

// Makes a rename or a new file in the folder survive a power cut.
void syncDirectory(const QString &dir) {
    const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// "in use by another process (Qev, process 1234)": which program holds a database's lock.
QString inUseMessage(const QString &what, const ProcessLock &lock) {
    const QString holder = lock.holder();
    return QStringLiteral("%1 is in use by another process%2")
        .arg(what, holder.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(holder));
}

} // namespace qev::databasefile
