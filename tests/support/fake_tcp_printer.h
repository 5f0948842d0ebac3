#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace qev::testsupport {

// A network receipt printer for tests: a TCP server on a loopback address of its own
// (127.0.0.N), recording the bytes of every connection. Faults are set per connection, in order
// of arrival: close after N bytes, or stall (take nothing more). It can also refuse connections
// (nothing listens) or hold them in connect (its accept queue is full).
//
// Its receive buffers are small, so a client that writes a lot feels a stall or a close at once
// instead of filling megabytes of kernel buffers first.
class FakeTcpPrinter : public QObject {
    Q_OBJECT
public:
    struct Fault {
        enum class Kind { None, CloseAfter, Stall };
        Kind kind = Kind::None;
        qsizetype bytes = 0;

        static Fault none() { return {}; }
        // Reads `bytes` bytes, then closes the connection.
        static Fault closeAfter(qsizetype bytes) { return {Kind::CloseAfter, bytes}; }
        // Reads nothing until resume().
        static Fault stall() { return {Kind::Stall, 0}; }
    };

    struct Connection {
        QByteArray bytes;
        bool ended = false; // closed by either side
        bool closedByPrinter = false;
    };

    explicit FakeTcpPrinter(QObject *parent = nullptr);
    ~FakeTcpPrinter() override;

    // Listens on 127.0.0.N, N picked at random from 2..254 until one is free at `port` (0: a port
    // the system picks).
    bool listen(quint16 port = 0);
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    QString address() const { return m_host + QLatin1Char(':') + QString::number(m_port); }

    // The i-th connection from now on meets faults[i]; later ones are served normally.
    void setFaults(QList<Fault> faults);
    // Stops listening once `accepted` more connections have arrived (0: at once); later
    // connections are refused until listen() is called again.
    void refuseAfter(int accepted = 0);
    // New connections hang in connect: the accept queue is full and nobody accepts. Ended by
    // listen() again.
    void holdConnects();
    // Stalled connections read on, and later ones are served normally.
    void resume();

    const QList<Connection> &connections() const { return m_connections; }
    // The bytes of every connection, in order of arrival.
    QList<QByteArray> received() const;
    // Waits until at least `count` connections have arrived and the first `count` have ended, so
    // their bytes are all read (a client's job ends when the bytes reach the kernel, not us).
    bool waitForEnded(int count, int timeoutMs = 5000);

Q_SIGNALS:
    void connectionAccepted(int index);
    void connectionEnded(int index);

private:
    struct Peer {
        QPointer<QTcpSocket> socket;
        Fault fault;
    };

    bool listenOn(const QString &host, quint16 port, int backlog);
    void accept();
    void readFrom(int index);
    void endConnection(int index, bool byPrinter);

    QTcpServer m_server;
    QString m_host;
    quint16 m_port = 0;
    QList<Fault> m_faults;
    int m_refuseAfter = -1;
    QList<Connection> m_connections;
    QList<Peer> m_peers;
    QTcpSocket *m_filler = nullptr;
};

} // namespace qev::testsupport
