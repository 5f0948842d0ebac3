#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

namespace qev {

// One client web socket for text messages, as the push client uses it. Its signals come in the
// order the socket reports: `failed` (with errorString set) may be followed by `disconnected`.
// Owned by its QObject parent.
class WebSocketConnection : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void open(const QUrl &url) = 0;
    virtual void sendTextMessage(const QString &message) = 0;
    // Closes at once, without the closing handshake.
    virtual void abort() = 0;
    virtual QString errorString() const = 0;

Q_SIGNALS:
    void connected();
    void textMessageReceived(const QString &message);
    void disconnected();
    void failed();
};

// What the web socket module (Qt WebSockets) offers the application. Loaded on first use (see
// core/platform/lazy_module.h): the push connection starts only after sign-in.
struct WebSocketModule {
    WebSocketConnection *(*create)(QObject *parent);
};

inline constexpr char webSocketModuleFile[] = "libQevWebSockets.so";
inline constexpr char webSocketModuleEntry[] = "qevWebSocketModule";

// The module's entry, with C linkage so that it is found by name.
extern "C" const WebSocketModule *qevWebSocketModule();

// A new connection, owned by `parent`. Fails with LazyModuleError when the module cannot be loaded.
WebSocketConnection *createWebSocketConnection(QObject *parent);

} // namespace qev
