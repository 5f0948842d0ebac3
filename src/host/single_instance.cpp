#include "single_instance.h"

#include "core/offline/process_lock.h"
#include "core/utils/private_files.h"

#include <QCoreApplication>
#include <QFile>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace qev {

namespace {
// One line asks, one line answers.
const QByteArray kShowRequest = "show\n";
const QByteArray kShown = "shown\n";
const QByteArray kNewWindowRequest = "new-window\n";
const QByteArray kOpened = "opened\n";
} // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject *parent)
    : QObject(parent), m_dataFolder(QDir::cleanPath(std::move(dataFolder))),
      m_lock(std::make_unique<ProcessLock>(QDir(m_dataFolder).filePath(QStringLiteral("qev.lock")))) {}

SingleInstance::~SingleInstance() = default;

namespace {
// Whether `folder` is a folder of this user that no one else may enter or write to.
bool isOwnerOnlyFolder(const QByteArray &folder) {
    struct stat info {};
    return ::stat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & 077) == 0;
}
} // namespace

// The socket's path, the same for every way of writing the folder's path: in the user's runtime
// folder when it is theirs alone, else in the data folder. Never in a shared folder, where another
// user could take the name first and swallow the requests of later starts.
QString SingleInstance::serverName() const {
    const QString canonical = QFileInfo(m_dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((canonical.isEmpty() ? m_dataFolder : canonical).toUtf8(),
                                                     QCryptographicHash::Sha256);
    const QString name = QStringLiteral("qev-") + QString::fromLatin1(hash.toHex().left(24)) + QStringLiteral(".sock");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // A socket path has room for about a hundred bytes.
    constexpr qsizetype kMaxPath = 100;
    if (!runtime.isEmpty() && isOwnerOnlyFolder(runtime)) {
        const QString path = QDir(QFile::decodeName(runtime)).filePath(name);
        if (QFile::encodeName(path).size() <= kMaxPath) return path;
    }
    const QString inData = QDir(m_dataFolder).filePath(QStringLiteral("qev.sock"));
    if (QFile::encodeName(inData).size() <= kMaxPath) return inData;
    // A data folder too deep for a socket: the user's own home, never the shared temp folder.
    return QDir(QDir::homePath()).filePath(QStringLiteral(".") + name);
}

bool SingleInstance::claim() {
    // The folder holds every account's settings and databases: the user's alone from the call that
    // makes it, like the lock file in it.
    if (!makePrivateFolder(m_dataFolder)) {
        std::fprintf(stderr, "❌ Cannot create the data folder %s\n", qPrintable(m_dataFolder));
        return true;
    }
    switch (m_lock->tryLock()) {
    case ProcessLock::Result::locked: m_claimed = true; return true;
    case ProcessLock::Result::held: return false;
    case ProcessLock::Result::failed: break;
    }
    std::fprintf(stderr, "❌ Cannot lock the data folder %s; going on without it\n", qPrintable(m_dataFolder));
    return true;
}

void SingleInstance::listen() {
    if (!m_claimed || m_server) return;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // We hold the folder's lock, so a socket left under this name is one of a process that died.
    if (!m_server->listen(serverName())) {
        QLocalServer::removeServer(serverName());
        if (!m_server->listen(serverName())) {
            std::fprintf(stderr, "❌ Later starts cannot reach this window: %s\n", qPrintable(m_server->errorString()));
            return;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) return;
                const QByteArray request = socket->readLine();
                if (request == kShowRequest) {
                    Q_EMIT activationRequested();
                    socket->write(kShown);
                } else if (request == kNewWindowRequest) {
                    Q_EMIT newWindowRequested();
                    socket->write(kOpened);
                }
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::askRunning(Request request, int timeoutMs) {
    const bool newWindow = request == Request::newWindow;
    // The running process may hold the lock a moment before it listens.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(serverName());
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) break;
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    socket.write(newWindow ? kNewWindowRequest : kShowRequest);
    if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return socket.readLine() == (newWindow ? kOpened : kShown);
}

QString SingleInstance::holder() const { return m_lock->holder(); }

QString SingleInstance::alreadyRunningMessage(Request request, bool confirmed) const {
    const QString who = holder();
    QString text = QStringLiteral("Qev is already running for the data folder %1 (%2).")
                       .arg(QDir::toNativeSeparators(m_dataFolder),
                            who.isEmpty() ? QStringLiteral("another process") : who);
    if (!confirmed) text += QStringLiteral(" Its window could not be reached; switch to it, or end it first.");
    else if (request == Request::newWindow) text += QStringLiteral(" It opened a new window.");
    else text += QStringLiteral(" Its window was brought forward; open more windows from it (Ctrl+Shift+N).");
    return text;
}

} // namespace qev
