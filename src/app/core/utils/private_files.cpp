#include "core/utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qev {

namespace {
// What the group and others may do (the "user" flags describe the caller, who is the owner).
constexpr QFileDevice::Permissions kOthersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

bool makePrivateFolder(const QString &folder) {
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The folders to make, outermost first.
    QStringList missing;
    for (QString at = path; !QFileInfo::exists(at);) {
        missing.prepend(at);
        const QString up = QFileInfo(at).path();
        if (up == at) return false;
        at = up;
    }
    bool madeHere = false;
    for (const QString &each : std::as_const(missing)) {
        // Made with its final mode by the one system call that creates it: never open to others
        // for a moment, also when the start is cut short right after.
        if (::mkdir(QFile::encodeName(each).constData(), 0700) == 0) {
            madeHere = each == path;
            continue;
        }
        // Made by someone else meanwhile: tightened below, as any folder that was there.
        if (errno != EEXIST || !QFileInfo(each).isDir()) return false;
    }
    if (!QFileInfo(path).isDir()) return false;
    // One left by an earlier version (or made by hand) may be open to others.
    if (!madeHere && (QFileInfo(path).permissions() & kOthersRights)) QFile::setPermissions(path, ownerOnlyFolder);
    return true;
}

bool makePrivateFolderBelow(const QString &base, const QString &folder) {
    const QString relative = QDir(base).relativeFilePath(folder);
    if (base.isEmpty() || relative == QLatin1String(".") || relative.startsWith(QLatin1String("..")) ||
        QDir::isAbsolutePath(relative))
        return makePrivateFolder(folder);
    QString at = QDir::cleanPath(base);
    for (const QString &part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        at = QDir(at).filePath(part);
        if (!makePrivateFolder(at)) return false;
    }
    return true;
}

void makeFilePrivate(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile()) return;
    if (info.permissions() & kOthersRights) QFile::setPermissions(path, ownerOnlyFile);
}

PrivateSaveFile::PrivateSaveFile(QString path) : m_path(std::move(path)) {
    // A link (a file kept elsewhere on purpose) is followed: the file it leads to is replaced,
    // the link stays.
    QFileInfo target(m_path);
    for (int depth = 0; target.isSymLink() && depth < 40; ++depth) target.setFile(target.symLinkTarget());
    if (!target.isSymLink()) m_path = target.filePath();
}

PrivateSaveFile::~PrivateSaveFile() { discard(); }

bool PrivateSaveFile::fail(int error) {
    m_error = QString::fromLocal8Bit(std::strerror(error));
    discard();
    return false;
}

void PrivateSaveFile::discard() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty()) ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool PrivateSaveFile::open() {
    discard();
    m_error.clear();
    // mkostemp makes the file with mode 0600 whatever the umask, under a name no one else took.
    QByteArray name = QFile::encodeName(m_path) + ".XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return fail(errno);
    m_fd = fd;
    m_temporary = name;
    return true;
}

bool PrivateSaveFile::write(const QByteArray &bytes) {
    if (m_fd < 0) return false;
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
    return true;
}

bool PrivateSaveFile::commit() {
    if (m_fd < 0) return false;
    // On the disk before it takes the old file's place, so a power cut leaves one of the two whole.
    if (::fdatasync(m_fd) != 0 && errno != EINVAL) return fail(errno);
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0 && errno != EINTR) return fail(errno);
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0) return fail(errno);
    m_temporary.clear();
    return true;
}

bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *error) {
    PrivateSaveFile file(path);
    const bool written = file.open() && file.write(bytes) && file.commit();
    if (!written && error) *error = file.errorString();
    return written;
}

} // namespace qev
