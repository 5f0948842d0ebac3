/*
 * Turns the bytes of one socket into requests, one at a time, and writes the replies.
 * `readAvailable` fills a buffer; `processBuffer` cuts a head and then a body from it and passes
 * the request to the callback. `m_busy` holds further requests back until `send` clears it, so
 * replies keep the order of the requests even when one is stalled; `m_closing` ends all handling.
 */
#include "backoffice/fake_http_connection.h"

#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"

#include <QTcpSocket>
#include <QTimer>

namespace qev {

namespace {
constexpr qsizetype maxHeadBytes = 64 * 1024;

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 100: return "Continue";
    case 200: return "OK";
    case 201: return "Created";
    case 202: return "Accepted";
    case 204: return "No Content";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 422: return "Unprocessable Entity";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return "Status";
    }
}

// Skips the reply's own Content-Length and Connection, because both are set here: a truncated
// reply announces more than it sends.
QByteArray replyHead(const FakeReply &reply, qsizetype contentLength, bool close) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto &[name, value] : reply.headers) {
        const QByteArray lower = name.toLower();
        if (lower == "content-length" || lower == "connection") continue;
        head += name + ": " + value + "\r\n";
    }
    head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    head += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    head += "\r\n";
    return head;
}
} // namespace

FakeHttpConnection::FakeHttpConnection(QTcpSocket *socket, RequestCallback onRequest, QObject *parent)
    : QObject(parent), m_socket(socket), m_onRequest(std::move(onRequest)) {
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &FakeHttpConnection::readAvailable);
    connect(m_socket, &QTcpSocket::disconnected, this, &FakeHttpConnection::closed);
    // Bytes may have arrived before readyRead was connected. The read waits for the event loop, so
    // the owner can first store the connection and connect to `closed`.
    QTimer::singleShot(0, this, &FakeHttpConnection::readAvailable);
}

FakeHttpConnection::~FakeHttpConnection() {
    // Detached first, because abort() can emit disconnected, which would be passed on as `closed`
    // from an object being destroyed.
    m_socket->disconnect(this);
    m_socket->abort();
}

bool FakeHttpConnection::isOpen() const { return !m_closing && m_socket->state() == QAbstractSocket::ConnectedState; }

void FakeHttpConnection::readAvailable() {
    m_buffer += m_socket->readAll();
    processBuffer();
}

// Returns false both when more bytes are needed and when the head was refused; in the second case
// an error reply has been sent and the connection is closing.
bool FakeHttpConnection::readHead() {
    const qsizetype end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        if (m_buffer.size() > maxHeadBytes) writeSimpleError(400, "Request head too large");
        return false;
    }
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + 4);
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3 || !requestLine[2].startsWith("HTTP/1.")) {
        writeSimpleError(400, "Bad request line");
        return false;
    }
    m_method = requestLine[0].toUpper();
    m_target = requestLine[1];
    m_version = requestLine[2];
    m_rawHeaders.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon <= 0) continue;
        m_rawHeaders.append({lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed()});
    }
    m_contentLength = 0;
    // HTTP/1.0 closes by default and 1.1 stays open. A Connection header below overrides either,
    // so 1.0 with "keep-alive" stays open.
    m_closeAfterReply = m_version == "HTTP/1.0";
    for (const auto &[name, value] : m_rawHeaders) {
        if (name == "content-length") {
            bool ok = false;
            m_contentLength = value.toLongLong(&ok);
            if (!ok || m_contentLength < 0) {
                writeSimpleError(400, "Bad Content-Length");
                return false;
            }
        } else if (name == "transfer-encoding" && value.toLower() != "identity") {
            writeSimpleError(501, "Chunked request bodies are not supported");
            return false;
        } else if (name == "connection") {
            const QByteArray v = value.toLower();
            if (v.contains("close")) m_closeAfterReply = true;
            if (v.contains("keep-alive")) m_closeAfterReply = false;
        } else if (name == "expect" && value.toLower() == "100-continue") {
            m_socket->write("HTTP/1.1 100 Continue\r\n\r\n");
        }
    }
    // Remembered while the body is incomplete, so the next bytes are not parsed as another head.
    m_haveHead = true;
    return true;
}

void FakeHttpConnection::processBuffer() {
    while (!m_busy && !m_closing) {
        if (!m_haveHead && !readHead()) return;
        // With a Content-Length of 10 and 4 bytes buffered this waits for the next readyRead;
        // bytes beyond the 10 stay for the next request.
        if (m_buffer.size() < m_contentLength) return;
        FakeRequest request;
        request.method = m_method;
        request.target = m_target;
        // A repeated header is joined in order: "a" and then "b" become "a, b".
        for (const auto &[name, value] : m_rawHeaders) {
            auto it = request.headers.find(name);
            if (it == request.headers.end()) request.headers.insert(name, value);
            else *it += ", " + value;
        }
        request.body = m_buffer.left(m_contentLength);
        m_buffer.remove(0, m_contentLength);
        m_haveHead = false;
        fakehttp::completeRequest(request);
        // Set before the callback, since `send` may clear it inside that call; the loop then goes
        // on with the next buffered request.
        m_busy = true;
        m_onRequest(this, request); // answers now, later (stall) or never (drop)
    }
}

void FakeHttpConnection::send(const FakeReply &reply) {
    if (!isOpen()) return;
    m_socket->write(replyHead(reply, reply.body.size(), m_closeAfterReply));
    m_socket->write(reply.body);
    m_busy = false;
    if (m_closeAfterReply) {
        m_closing = true;
        // Closes only once the bytes written above have gone out.
        m_socket->disconnectFromHost();
        return;
    }
    // Go on with a request that arrived while this one was being handled.
    if (!m_buffer.isEmpty() || m_haveHead) QTimer::singleShot(0, this, &FakeHttpConnection::processBuffer);
}

void FakeHttpConnection::sendTruncated(const FakeReply &reply, qsizetype sentBytes) {
    if (!isOpen()) return;
    const qsizetype full = reply.body.size();
    // With a 10-byte body, -1 sends 5 bytes and 20 sends 9, both announced as 10; an empty body
    // sends 0 and announces 1.
    const qsizetype sent = sentBytes < 0 ? full / 2 : qMin(sentBytes, qMax<qsizetype>(full - 1, 0));
    // Announce at least one byte more than is sent, so the body is always short.
    m_socket->write(replyHead(reply, qMax(full, sent + 1), false));
    m_socket->write(reply.body.left(sent));
    m_closing = true;
    m_socket->disconnectFromHost();
}

// Writes nothing, so the client sees the connection end without a reply. `m_busy` stays set and
// later requests are not read.
void FakeHttpConnection::drop() {
    if (!isOpen()) return;
    m_closing = true;
    m_socket->disconnectFromHost();
}

// Closes after the error, because after a bad head it is unclear where the next request in the
// buffer would start.
void FakeHttpConnection::writeSimpleError(int status, const QByteArray &message) {
    m_closeAfterReply = true;
    m_busy = true;
    send(FakeReply::text(message, status));
}

} // namespace qev
