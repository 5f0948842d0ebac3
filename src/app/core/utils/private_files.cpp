#include "core/utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qev {

namespace {
// What the group and others may do (the "user" flags describe the caller, who is the owner).
constexpr QFileDevice::Permissions kOthersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;
} // namespace

bool makePrivateFolder(const QString &folder) {
    const QFileInfo info(folder);
    if (!info.isDir()) {
        // Made with its final mode by the one system call that creates it: never open to others
        // for a moment, also when the start is cut short right after.
        const QString parent = info.absolutePath();
        if (!QDir().mkpath(parent)) return false;
        if (QDir(parent).mkdir(info.fileName(), ownerOnlyFolder)) return true;
        if (!QFileInfo(folder).isDir()) return false;
        // Made by someone else meanwhile: tightened below like any existing folder.
    }
    // One left by an earlier version (or made by hand) may be open to others.
    if (QFileInfo(folder).permissions() & kOthersRights)
        QFile::setPermissions(folder, ownerOnlyFolder);
    return true;
}

void makeFilePrivate(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile()) return;
    if (info.permissions() & kOthersRights) QFile::setPermissions(path, ownerOnlyFile);
}

} // namespace qev
