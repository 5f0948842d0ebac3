#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

class QTcpSocket;

namespace qev {

struct FakeReply;
struct FakeRequest;

// One client connection of the fake back office: reads HTTP/1.1 requests with Content-Length
// bodies one after the other (keep-alive) and writes what the server decides for each.
class FakeHttpConnection : public QObject {
    Q_OBJECT
public:
    using RequestCallback = std::function<void(FakeHttpConnection *, FakeRequest &)>;

    FakeHttpConnection(QTcpSocket *socket, RequestCallback onRequest, QObject *parent);
    ~FakeHttpConnection() override;

    // Answers the request being handled and goes on with the next one on this connection.
    void send(const FakeReply &reply);
    // Sends the headers with the full Content-Length but only `sentBytes` of the body, then closes.
    void sendTruncated(const FakeReply &reply, qsizetype sentBytes);
    // Closes without answering.
    void drop();
    bool isOpen() const;

Q_SIGNALS:
    void closed();

private:
    void readAvailable();
    void processBuffer();
    bool readHead();
    void writeSimpleError(int status, const QByteArray &message);

    QTcpSocket *m_socket;
    RequestCallback m_onRequest;
    QByteArray m_buffer;
    bool m_haveHead = false;
    bool m_busy = false; // a request is being handled (or held by a stall)
    bool m_closeAfterReply = false;
    bool m_closing = false;
    qsizetype m_contentLength = 0;
    QByteArray m_method;
    QByteArray m_target;
    QByteArray m_version;
    QList<QPair<QByteArray, QByteArray>> m_rawHeaders;
};

} // namespace qev
