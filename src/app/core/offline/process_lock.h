#pragma once

#include <QString>

namespace qev {

// A lock that keeps other processes off a file or folder (a database file, the app's data folder)
// for as long as it is held: an advisory lock (flock) on a lock file beside what it guards. The
// system lets go of it when the process ends however it ends, so a lock is never left behind and
// is never stale because it is old (a shop keeps the application open for days); a lock file left
// by a process that died is simply taken over. The file names the holder in the lines Qt's lock
// files use (process, application, host), for the message of whoever finds it held; it is the
// owner's alone from the call that creates it. Two locks on one file conflict also within one
// process.
class ProcessLock {
public:
    enum class Result { locked, held, failed };

    explicit ProcessLock(QString path);
    ~ProcessLock();
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;

    // Takes the lock without waiting: `held` when another holder has it, `failed` when the lock
    // file cannot be made or locked at all.
    Result tryLock();
    // Lets the lock go and removes its file; nothing when not held.
    void unlock();

    bool isLocked() const { return m_fd >= 0; }
    // After `held`: who holds it, e.g. "Qev, process 1234"; empty when its file does not say.
    const QString &holder() const { return m_holder; }

private:
    QString m_path;
    int m_fd = -1;
    QString m_holder;
};

// The text naming a lock's holder from what its file names: its process, application and host.
QString describeLockHolder(qint64 pid, const QString &application, const QString &host);

} // namespace qev
