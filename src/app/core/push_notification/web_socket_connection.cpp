/*
 * Creates web sockets through a module looked up once; a lookup that throws is tried again on the
 * next call.
 */
#include "core/push_notification/web_socket_connection.h"

#include "core/platform/lazy_module.h"

namespace qev {

WebSocketConnection *createWebSocketConnection(QObject *parent) {
    static const WebSocketModule &module = *lazyModuleFunction<decltype(qevWebSocketModule)>(
        QString::fromLatin1(webSocketModuleFile), webSocketModuleEntry)();
    return module.create(parent);
}

} // namespace qev
