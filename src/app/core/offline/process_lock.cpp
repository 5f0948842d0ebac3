#include "core/offline/process_lock.h"

#include <QCoreApplication>
#include <QLockFile>
#include <QSysInfo>

namespace qev {

bool lockAgainstOtherProcesses(QLockFile &lock) {
    lock.setStaleLockTime(0);
    if (lock.tryLock(0)) return true;
    qint64 pid = 0;
    QString host, application;
    if (lock.error() != QLockFile::LockFailedError || !lock.getLockInfo(&pid, &host, &application) ||
        pid != QCoreApplication::applicationPid() || (!host.isEmpty() && host != QSysInfo::machineHostName()))
        return false;
    return lock.removeStaleLockFile() && lock.tryLock(0);
}

QString lockHolder(QLockFile &lock) {
    qint64 pid = 0;
    QString host, application;
    if (!lock.getLockInfo(&pid, &host, &application)) return {};
    return describeLockHolder(pid, application, host);
}

QString describeLockHolder(qint64 pid, const QString &application, const QString &host) {
    QString text = QStringLiteral("process %1").arg(pid);
    if (!application.isEmpty()) text = application + QStringLiteral(", ") + text;
    if (!host.isEmpty() && host != QSysInfo::machineHostName()) text += QStringLiteral(" on ") + host;
    return text;
}

} // namespace qev
