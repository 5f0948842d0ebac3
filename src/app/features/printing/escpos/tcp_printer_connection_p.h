#pragma once

#include "features/printing/escpos/tcp_printer_connection.h"

#include <QObject>
#include <QTcpSocket>
#include <QTimer>

namespace qev::escposdetail {

// One job's connection: connects, writes and closes, watching the time-outs, and reports once
// with finished(). Its owner deletes it later, never from inside its own signals.
class TcpPrinterConnection : public QObject {
    Q_OBJECT
public:
    TcpPrinterConnection(NetworkPrinterAddress address, QByteArray bytes, TcpPrinterTimeouts timeouts);

    void start();
    bool isDone() const { return m_done; }
    bool succeeded() const { return m_succeeded; }

Q_SIGNALS:
    void finished();

private:
    void onConnected();
    void onBytesWritten(qint64 count);
    void onDisconnected();
    void finish(bool ok);

    NetworkPrinterAddress m_address;
    QByteArray m_bytes;
    TcpPrinterTimeouts m_timeouts;
    QTcpSocket m_socket;
    QTimer m_connectTimer;
    QTimer m_stallTimer;
    qint64 m_written = 0;
    bool m_closing = false;
    bool m_done = false;
    bool m_succeeded = false;
};

} // namespace qev::escposdetail
