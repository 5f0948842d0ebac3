/*
 * Runs a real TCP server whose connections can be cut short, stalled, refused or left hanging.
 * listenOn() builds the listening socket by hand and gives it to m_server; accept() then adds one
 * entry each to m_connections and m_peers and pairs the connection with the next queued fault.
 * Socket signals lead to readFrom(), which applies the fault, and endConnection() records the end
 * once. Entries are not removed, so an index names the same connection in both lists for the
 * printer's whole life. The test's event loop must run for any of this to move.
 */
#include "fake_tcp_printer.h"

#include <algorithm>

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qev::testsupport {

namespace {
constexpr int smallBuffer = 4096;
}

FakeTcpPrinter::FakeTcpPrinter(QObject *parent) : QObject(parent) {
    connect(&m_server, &QTcpServer::newConnection, this, &FakeTcpPrinter::accept);
}

FakeTcpPrinter::~FakeTcpPrinter() {
    // Aborting here lets the disconnected handler run while the lists it uses still exist.
    for (const Peer &peer : m_peers)
        if (peer.socket) peer.socket->abort();
    delete m_filler;
}

bool FakeTcpPrinter::listenOn(const QString &host, quint16 port, int backlog) {
    // The old listener goes first, so a failed call leaves the printer not listening. Connections
    // already accepted carry on.
    m_server.close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const int yes = 1;
    const int buffer = smallBuffer;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Set before listen so accepted connections inherit it and announce a small window.
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    ::inet_pton(AF_INET, host.toLatin1().constData(), &address.sin_addr);
    // Until setSocketDescriptor succeeds the descriptor must be closed here; after that m_server
    // owns it.
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(fd, backlog) != 0 ||
        !m_server.setSocketDescriptor(fd)) {
        ::close(fd);
        return false;
    }
    // With port 0 the system has picked the port, so the real one is read back from the socket.
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    m_host = host;
    m_port = ntohs(address.sin_port);
    return true;
}

bool FakeTcpPrinter::listen(quint16 port) {
    delete std::exchange(m_filler, nullptr);
    m_refuseAfter = -1;
    // Once a host is known it is kept, and port 0 then means the last port, so a client finds the
    // printer at the same address after a refusal or a hold.
    if (!m_host.isEmpty()) return listenOn(m_host, port ? port : m_port, 16);
    for (int attempt = 0; attempt < 50; ++attempt) {
        // bounded(253) gives 0 to 252, so N runs from 2 to 254.
        const QString host = QStringLiteral("127.0.0.%1").arg(2 + QRandomGenerator::global()->bounded(253));
        if (listenOn(host, port, 16)) return true;
    }
    return false;
}

void FakeTcpPrinter::setFaults(QList<Fault> faults) { m_faults = std::move(faults); }

void FakeTcpPrinter::refuseAfter(int accepted) {
    // Only the listener closes; open connections are still served.
    if (accepted <= 0) {
        m_server.close();
        m_refuseAfter = -1;
        return;
    }
    m_refuseAfter = accepted;
}

// Needs an earlier successful listen(), as it reuses that host and port.
void FakeTcpPrinter::holdConnects() {
    // Backlog 0 leaves room for one connection that nobody accepts; the filler takes it, and
    // the kernel then drops every further SYN, so a client waits in connect.
    listenOn(m_host, m_port, 0);
    // Otherwise Qt would accept the filler and free its place in the queue.
    m_server.pauseAccepting();
    m_filler = new QTcpSocket;
    m_filler->connectToHost(m_host, m_port);
    // The queue is full only once the filler has connected, so wait for that before a client
    // tries.
    QTRY_VERIFY(m_filler->state() == QAbstractSocket::ConnectedState);
}

void FakeTcpPrinter::resume() {
    for (Peer &peer : m_peers)
        if (peer.fault.kind == Fault::Kind::Stall) peer.fault = Fault::none();
    // Data that arrived during the stall may bring no new readyRead, so each connection is read by
    // hand once the stalls are lifted.
    for (int i = 0; i < m_peers.size(); ++i) readFrom(i);
}

QList<QByteArray> FakeTcpPrinter::received() const {
    QList<QByteArray> out;
    for (const Connection &c : m_connections) out << c.bytes;
    return out;
}

bool FakeTcpPrinter::waitForEnded(int count, int timeoutMs) {
    return QTest::qWaitFor(
        [&] {
            // The size is checked first, so cbegin() + count stays within the list.
            return m_connections.size() >= count && std::all_of(m_connections.cbegin(), m_connections.cbegin() + count,
                                                                [](const Connection &c) { return c.ended; });
        },
        timeoutMs);
}

void FakeTcpPrinter::accept() {
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        const int index = int(m_connections.size());
        socket->setParent(this);
        // Qt reads no more than this ahead of us, so a stall reaches the client.
        socket->setReadBufferSize(smallBuffer);
        m_connections << Connection();
        m_peers << Peer{socket, m_faults.isEmpty() ? Fault::none() : m_faults.takeFirst()};
        // The handlers keep the index, not a reference, because the lists may move their entries
        // as they grow.
        connect(socket, &QTcpSocket::readyRead, this, [this, index] { readFrom(index); });
        connect(socket, &QTcpSocket::disconnected, this, [this, index] {
            // Takes what is still buffered before the connection is marked ended, since readFrom()
            // ignores ended ones. A stalled connection keeps its unread bytes out of the record.
            readFrom(index);
            endConnection(index, false);
        });
        Q_EMIT connectionAccepted(index);
        // After refuseAfter(2) the first arrival leaves 1 and the second leaves 0, which closes
        // the listener; that second connection is still served. -1 means no limit.
        if (m_refuseAfter > 0 && --m_refuseAfter == 0) {
            m_server.close();
            m_refuseAfter = -1;
        }
        // Bytes may have come before readyRead was connected. This also ends a closeAfter(0)
        // connection at once, with nothing read.
        readFrom(index);
    }
}

void FakeTcpPrinter::readFrom(int index) {
    Peer &peer = m_peers[index];
    if (!peer.socket || !peer.socket->isOpen() || m_connections[index].ended || peer.fault.kind == Fault::Kind::Stall)
        return;
    Connection &connection = m_connections[index];
    if (peer.fault.kind == Fault::Kind::CloseAfter) {
        // With closeAfter(100) and 60 bytes recorded, at most 40 more are read even if 90 are
        // waiting, so the record stops at exactly 100.
        const qsizetype wanted = peer.fault.bytes - connection.bytes.size();
        if (wanted > 0) connection.bytes += peer.socket->read(wanted);
        if (connection.bytes.size() >= peer.fault.bytes) endConnection(index, true);
        return;
    }
    connection.bytes += peer.socket->readAll();
}

void FakeTcpPrinter::endConnection(int index, bool byPrinter) {
    Connection &connection = m_connections[index];
    // The first caller decides closedByPrinter; a later call changes nothing and emits nothing.
    if (connection.ended) return;
    connection.ended = true;
    connection.closedByPrinter = byPrinter;
    if (QTcpSocket *socket = m_peers[index].socket) {
        // Cut before abort(), whose disconnected signal would otherwise call back into this
        // object.
        socket->disconnect(this);
        if (byPrinter) socket->abort();
        // Deleted later because this may be running inside one of the socket's own signals.
        socket->deleteLater();
    }
    Q_EMIT connectionEnded(index);
}

} // namespace qev::testsupport
