/*
 * Routes named method calls to handlers registered by channel name and passes their results back
 * to the awaiting caller. The messenger holds two separate handler tables, one for each direction
 * of call, and both go through the same invoke step. That step admits only plain values on the way
 * in and out, and turns a handler's standard exceptions into PlatformException. A channel object
 * is just a name with a shared messenger, so it keeps no handlers itself.
 */
#include "core/platform/method_channel.h"

#include <QByteArray>
#include <QMetaType>
#include <algorithm>

namespace qev {

// The base class is initialised first, so the what() text is made while code and message still
// hold their values; the moves come after.
PlatformException::PlatformException(QString code, QString message, QVariant details)
    : std::runtime_error(QStringLiteral("PlatformException(%1, %2)").arg(code, message).toStdString()),
      m_code(std::move(code)), m_message(std::move(message)), m_details(std::move(details)) {}

bool isPlainChannelValue(const QVariant &value) {
    // Nothing at all is plain too, so a call without arguments and a handler without a result both
    // pass.
    if (!value.isValid() || value.isNull()) return true;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QStringList: return true;
    case QMetaType::QVariantList: {
        // Containers are checked to any depth and an empty one passes. A list holding 1 and a map
        // with one unsupported value is refused as a whole.
        const QVariantList list = value.toList();
        return std::all_of(list.begin(), list.end(), isPlainChannelValue);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        // Iterating a map this way yields its values; the keys are text already and need no check.
        return std::all_of(map.begin(), map.end(), isPlainChannelValue);
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = value.toHash();
        return std::all_of(hash.begin(), hash.end(), isPlainChannelValue);
    }
    default: return false;
    }
}

namespace {
void requirePlain(const QVariant &value, const QString &what) {
    if (!isPlainChannelValue(value)) {
        throw std::invalid_argument(QStringLiteral("%1 of type %2 cannot cross a method channel")
                                        .arg(what, QString::fromLatin1(value.typeName()))
                                        .toStdString());
    }
}
} // namespace

// One handler per channel: a new one replaces the earlier, and an empty one removes it, so the
// table holds no empty handlers for invoke to call.
void PlatformMessenger::setMethodCallHandler(const QString &channel, MethodCallHandler handler) {
    if (handler) {
        m_handlers.insert(channel, std::move(handler));
    } else {
        m_handlers.remove(channel);
    }
}

// Kept apart from the other table, so one channel name can have a handler in each direction.
void PlatformMessenger::setAppMethodCallHandler(const QString &channel, MethodCallHandler handler) {
    if (handler) {
        m_appHandlers.insert(channel, std::move(handler));
    } else {
        m_appHandlers.remove(channel);
    }
}

QCoro::Task<QVariant> PlatformMessenger::invokeMethod(QString channel, QString method, QVariant arguments) {
    return invoke(m_handlers, std::move(channel), std::move(method), std::move(arguments));
}

QCoro::Task<QVariant> PlatformMessenger::invokeAppMethod(QString channel, QString method, QVariant arguments) {
    return invoke(m_appHandlers, std::move(channel), std::move(method), std::move(arguments));
}

QCoro::Task<QVariant> PlatformMessenger::invoke(const QHash<QString, MethodCallHandler> &handlers, QString channel,
                                                QString method, QVariant arguments) {
    // Checked before the lookup, so an unsupported argument is reported even when the channel has
    // no handler.
    requirePlain(arguments, QStringLiteral("An argument"));
    // The table is touched only here, before the first suspension, so the reference need not stay
    // valid while the handler runs.
    const auto it = handlers.constFind(channel);
    if (it == handlers.constEnd()) {
        throw MissingPluginException(
            QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel));
    }
    // A copy: the handler may be replaced (or the messenger go) while the call runs.
    MethodCallHandler handler = *it;
    QVariant result;
    try {
        // Called outside the co_await: GCC 12 destroys an aggregate temporary of a co_await
        // expression twice.
        QCoro::Task<QVariant> pending = handler(MethodCall{method, arguments});
        result = co_await std::move(pending);
    } catch (const PlatformException &) {
        // PlatformException is itself a std::exception, so it must be caught first; otherwise its
        // code and details would be lost to the general case below.
        throw;
    } catch (const MissingPluginException &) {
        throw;
    } catch (const std::exception &e) {
        // A handler throwing std::runtime_error("disk full") reaches the caller as code "error"
        // with the message "disk full".
        throw PlatformException(QStringLiteral("error"), QString::fromUtf8(e.what()));
    }
    // Outside the try block, so an unsupported result surfaces as std::invalid_argument instead of
    // being wrapped as a handler's error.
    requirePlain(result, QStringLiteral("A result"));
    co_return result;
}

MethodChannel::MethodChannel(QString name, std::shared_ptr<PlatformMessenger> messenger)
    : m_name(std::move(name)), m_messenger(std::move(messenger)) {}

QCoro::Task<QVariant> MethodChannel::invokeMethod(const QString &method, const QVariant &arguments) const {
    // The messenger is kept alive by the call, whatever happens to this channel object.
    return [](std::shared_ptr<PlatformMessenger> messenger, QString channel, QString method,
              QVariant arguments) -> QCoro::Task<QVariant> {
        // The lambda takes parameters rather than captures: parameters are copied into the
        // coroutine's frame, while captures would go with the temporary lambda as soon as this
        // function returns.
        co_return co_await messenger->invokeMethod(channel, method, arguments);
    }(m_messenger, m_name, method, arguments);
}

// The handler lives in the messenger under this channel's name, so it outlasts this object and
// replaces one set through another channel of the same name on that messenger.
void MethodChannel::setMethodCallHandler(MethodCallHandler handler) const {
    m_messenger->setMethodCallHandler(m_name, std::move(handler));
}

} // namespace qev
