#include "features/printing/escpos/tcp_printer_connection.h"

#include "core/utils/async.h"
#include "features/printing/escpos/tcp_printer_connection_p.h"

#include <QCoro/QCoroSignal>
#include <QNetworkProxy>

#include <memory>

namespace qev {

namespace escposdetail {

namespace {
constexpr int sendBufferBytes = 64 * 1024;
}

TcpPrinterConnection::TcpPrinterConnection(NetworkPrinterAddress address, QByteArray bytes, TcpPrinterTimeouts timeouts)
    : m_address(std::move(address)), m_bytes(std::move(bytes)), m_timeouts(timeouts), m_socket(this),
      m_connectTimer(this), m_stallTimer(this) {
    // A printer on the shop's network is reached directly, never through a proxy.
    m_socket.setProxy(QNetworkProxy::NoProxy);
    m_connectTimer.setSingleShot(true);
    m_stallTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { finish(false); });
    connect(&m_stallTimer, &QTimer::timeout, this, [this] { finish(false); });
    connect(&m_socket, &QTcpSocket::connected, this, &TcpPrinterConnection::onConnected);
    connect(&m_socket, &QTcpSocket::bytesWritten, this, &TcpPrinterConnection::onBytesWritten);
    connect(&m_socket, &QTcpSocket::disconnected, this, &TcpPrinterConnection::onDisconnected);
    connect(&m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
        // Once every byte is out and the close asked for, the job is done whatever the printer
        // does with its side of the connection.
        if (!m_closing) finish(false);
    });
}

void TcpPrinterConnection::start() {
    if (m_address.host.isEmpty()) {
        finish(false);
        return;
    }
    m_connectTimer.start(m_timeouts.connect);
    m_socket.connectToHost(m_address.host, m_address.port);
}

void TcpPrinterConnection::onConnected() {
    if (m_done) return;
    m_connectTimer.stop();
    // A small send buffer keeps "written" close to what the printer has taken, so a printer that
    // stops taking bytes shows as a stall instead of disappearing into megabytes of buffer.
    m_socket.setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, sendBufferBytes);
    if (m_bytes.isEmpty()) {
        m_closing = true;
        m_socket.disconnectFromHost();
        return;
    }
    m_stallTimer.start(m_timeouts.writeStall);
    if (m_socket.write(m_bytes) != m_bytes.size()) finish(false);
}

void TcpPrinterConnection::onBytesWritten(qint64 count) {
    if (m_done) return;
    m_written += count;
    if (m_written < m_bytes.size()) {
        m_stallTimer.start(m_timeouts.writeStall);
        return;
    }
    // Everything is with the network; the close may still wait for the socket to drain.
    m_closing = true;
    m_socket.disconnectFromHost();
}

void TcpPrinterConnection::onDisconnected() {
    if (m_done) return;
    finish(m_closing && m_written == m_bytes.size());
}

void TcpPrinterConnection::finish(bool ok) {
    if (m_done) return;
    m_done = true;
    m_succeeded = ok;
    m_connectTimer.stop();
    m_stallTimer.stop();
    m_socket.disconnect(this);
    if (!ok) m_socket.abort();
    Q_EMIT finished();
}

} // namespace escposdetail

namespace {
// Deletes a connection object later: it may be the one whose signal is running right now.
struct DeleteLater {
    void operator()(QObject *object) const {
        if (applicationClosing()) delete object;
        else object->deleteLater();
    }
};
} // namespace

QCoro::Task<bool> writeToTcpPrinter(NetworkPrinterAddress address, QByteArray bytes, TcpPrinterTimeouts timeouts) {
    std::unique_ptr<escposdetail::TcpPrinterConnection, DeleteLater> connection(
        new escposdetail::TcpPrinterConnection(std::move(address), std::move(bytes), timeouts));
    connection->start();
    if (!connection->isDone()) co_await qCoro(connection.get(), &escposdetail::TcpPrinterConnection::finished);
    co_return connection->succeeded();
}

} // namespace qev
