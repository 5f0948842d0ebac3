#include "core/utils/private_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qev {

bool makePrivateFolder(const QString &folder) {
    if (!QDir().mkpath(folder)) return false;
    QFile::setPermissions(folder, ownerOnlyFolder);
    return true;
}

void makeFilePrivate(const QString &path) {
    const QFileInfo info(path);
    if (!info.isFile()) return;
    if ((info.permissions() & ~ownerOnlyFile) != QFileDevice::Permissions()) QFile::setPermissions(path, ownerOnlyFile);
}

} // namespace qev
