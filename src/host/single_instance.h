#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

namespace qev {

class ProcessLock;

// One Qev process per data folder: two processes over the same preferences and databases would
// overwrite each other's work. The first process locks the folder (a ProcessLock on "qev.lock" for
// as long as it runs, which ends with it however it ends, so a lock is never left behind; the file
// names the process for the message of a later start) and then listens on a local socket,
// owner-only, in the user's runtime folder (when it is theirs alone) or else in the data folder; a
// later start finds the lock, asks the running process to bring its windows forward or to open a
// new one (waiting a while for it to listen) and ends. More windows come from the running process.
//
// Owned by the host's main function for the whole run.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // What a later start asks of the running process.
    enum class Request { bringForward, newWindow };

    explicit SingleInstance(QString dataFolder, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Locks the data folder. False when another process holds the folder; a folder that cannot be
    // locked at all (no such folder can be made) lets the start go on. Nothing waits for the disk:
    // the lock lives only as long as the process.
    bool claim();
    // Once the folder is claimed: listens for later starts. Only the first call does something;
    // the host calls it once its first window is on screen.
    void listen();
    // For a start that found the folder held: asks the running process to bring its windows
    // forward, or to open a new window. True when it confirmed.
    bool askRunning(Request request, int timeoutMs = 5000);

    const QString &dataFolder() const { return m_dataFolder; }
    // The process holding the folder, e.g. "Qev, process 1234" (after a failed claim).
    QString holder() const;
    // The message for a start that found the folder held.
    QString alreadyRunningMessage(Request request, bool confirmed) const;

Q_SIGNALS:
    // Another start asked for this process's windows.
    void activationRequested();
    // Another start asked for a new window.
    void newWindowRequested();

private:
    QString serverName() const;

    QString m_dataFolder;
    std::unique_ptr<ProcessLock> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_claimed = false;
};

} // namespace qev
