#include "single_instance.h"

#include "core/offline/process_lock.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

#include <cstdio>

namespace qev {

namespace {
const QByteArray kShowRequest = "show\n";
const QByteArray kShown = "shown\n";
} // namespace

SingleInstance::SingleInstance(QString dataFolder, QObject *parent)
    : QObject(parent), m_dataFolder(QDir::cleanPath(std::move(dataFolder))) {}

SingleInstance::~SingleInstance() = default;

// A local socket name (not a path: those are short on some systems) that is the same for every
// way of writing the folder's path.
QString SingleInstance::serverName() const {
    const QString canonical = QFileInfo(m_dataFolder).canonicalFilePath();
    const QByteArray hash = QCryptographicHash::hash((canonical.isEmpty() ? m_dataFolder : canonical).toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QStringLiteral("qev-") + QString::fromLatin1(hash.toHex().left(24));
}

bool SingleInstance::claim() {
    if (!QDir().mkpath(m_dataFolder)) {
        std::fprintf(stderr, "❌ Cannot create the data folder %s\n", qPrintable(m_dataFolder));
        return true;
    }
    m_lock = std::make_unique<QLockFile>(QDir(m_dataFolder).filePath(QStringLiteral("qev.lock")));
    if (!lockAgainstOtherProcesses(*m_lock)) {
        if (m_lock->error() == QLockFile::LockFailedError) return false;
        std::fprintf(stderr, "❌ Cannot lock the data folder %s; going on without it\n", qPrintable(m_dataFolder));
        return true;
    }
    m_claimed = true;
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
                if (socket->readLine() != kShowRequest) {
                    socket->disconnectFromServer();
                    return;
                }
                Q_EMIT activationRequested();
                socket->write(kShown);
                socket->disconnectFromServer();
            });
        }
    });
}

bool SingleInstance::bringRunningForward(int timeoutMs) {
    // The running process may hold the lock a moment before it listens.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    while (true) {
        socket.connectToServer(serverName());
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) break;
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    socket.write(kShowRequest);
    if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
            return false;
    }
    return socket.readLine() == kShown;
}

QString SingleInstance::holder() const { return m_lock ? lockHolder(*m_lock) : QString(); }

QString SingleInstance::alreadyRunningMessage(bool broughtForward) const {
    const QString who = holder();
    QString text = QStringLiteral("Qev is already running for the data folder %1 (%2).")
                       .arg(QDir::toNativeSeparators(m_dataFolder),
                            who.isEmpty() ? QStringLiteral("another process") : who);
    text += broughtForward
                ? QStringLiteral(" Its window was brought forward; open more windows from it (Ctrl+Shift+N).")
                : QStringLiteral(" Its window could not be reached; switch to it, or end it first.");
    return text;
}

} // namespace qev
