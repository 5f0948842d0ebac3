#pragma once

#include "core/providers/provider_container.h"

#include <QCoro/QCoroTask>
#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

namespace qev {

// The bridge between the app and the native halves of its plugins, which the host program
// registers. Only plain values cross it: null, booleans, numbers, texts, bytes, and lists and
// maps of those.

// A failure reported by the other side.
class PlatformException : public std::runtime_error {
public:
    PlatformException(QString code, QString message, QVariant details = {});
    QString code() const { return m_code; }
    QString message() const { return m_message; }
    QVariant details() const { return m_details; }

private:
    QString m_code;
    QString m_message;
    QVariant m_details;
};

// Nothing answers the method on that channel (no handler registered, or the handler does not
// implement the method).
class MissingPluginException : public std::runtime_error {
public:
    explicit MissingPluginException(const QString &message) : std::runtime_error(message.toStdString()) {}
};

struct MethodCall {
    QString method;
    QVariant arguments;
};

using MethodCallHandler = std::function<QCoro::Task<QVariant>(MethodCall)>;

// The channels of one app instance: the host registers handlers by channel name, the app invokes
// methods by channel name.
class PlatformMessenger {
public:
    // Registers (or, with an empty handler, removes) the handler of a channel.
    void setMethodCallHandler(const QString &channel, MethodCallHandler handler);
    bool hasHandler(const QString &channel) const { return m_handlers.contains(channel); }

    // Completes with the handler's result. Fails with MissingPluginException when no handler is
    // registered, with PlatformException when the handler fails, and with std::invalid_argument
    // when a value that is not plain would cross.
    QCoro::Task<QVariant> invokeMethod(QString channel, QString method, QVariant arguments);

    // The other direction, with the same rules: the app registers the handlers of the calls the
    // host makes on a channel, and the host invokes them.
    void setAppMethodCallHandler(const QString &channel, MethodCallHandler handler);
    QCoro::Task<QVariant> invokeAppMethod(QString channel, QString method, QVariant arguments);

private:
    // Not a member call after its first wait: the handler is copied before it.
    static QCoro::Task<QVariant> invoke(const QHash<QString, MethodCallHandler> &handlers, QString channel,
                                        QString method, QVariant arguments);

    QHash<QString, MethodCallHandler> m_handlers;
    QHash<QString, MethodCallHandler> m_appHandlers;
};

// A named channel over a messenger.
class MethodChannel {
public:
    MethodChannel(QString name, std::shared_ptr<PlatformMessenger> messenger);

    QString name() const { return m_name; }
    QCoro::Task<QVariant> invokeMethod(const QString &method, const QVariant &arguments = {}) const;
    // For the host side.
    void setMethodCallHandler(MethodCallHandler handler) const;

private:
    QString m_name;
    std::shared_ptr<PlatformMessenger> m_messenger;
};

// Whether `value` may cross a channel.
bool isPlainChannelValue(const QVariant &value);

// The messenger of the app instance; the host overrides it with the one its plugins are
// registered on. Without that, every call fails with MissingPluginException.
inline const Provider<PlatformMessenger> platformMessengerProvider{
    "platformMessengerProvider", [](Ref &) { return std::make_shared<PlatformMessenger>(); }};

} // namespace qev
