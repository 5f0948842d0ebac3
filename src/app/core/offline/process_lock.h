#pragma once

#include <QString>

class QLockFile;

namespace qev {

// Locks that keep other processes off a file or folder (a database file, the app's data folder).
// A lock is stale only when its process is gone, never because it is old: a shop keeps the
// application open for days. A lock that names this very process can only be left from an
// earlier run that had the same process id (after a restart of the computer), since each lock is
// taken once in a process.
bool lockAgainstOtherProcesses(QLockFile &lock);

// Who holds a lock that could not be taken, e.g. "Qev, process 1234"; empty when unknown.
QString lockHolder(QLockFile &lock);
// The same text from what a lock file names: its process, application and host.
QString describeLockHolder(qint64 pid, const QString &application, const QString &host);

} // namespace qev
