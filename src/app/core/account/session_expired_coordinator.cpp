#include "core/account/session_expired_coordinator.h"

#include "core/utils/console_line.h"
#include "core/utils/lifetime_guard.h"

#include <cstdlib>
#include <cxxabi.h>

#include <exception>
#include <typeinfo>

namespace qev {

namespace {
void reportFailure(std::exception_ptr error) {
    QString text;
    QString kind;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
        int status = 0;
        char *demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
        kind = QString::fromUtf8(status == 0 && demangled ? demangled : typeid(e).name());
        std::free(demangled);
    } catch (...) {
        text = QStringLiteral("unknown error");
    }
    // C++ exceptions carry no stack trace; the exception's type is the closest help we have.
    consoleLine(QStringLiteral("SessionExpiredCoordinator: ") + text + QLatin1Char('\n') +
                (kind.isEmpty() ? QStringLiteral("(no trace)") : kind));
}
} // namespace

void SessionExpiredCoordinator::bind(ExpiryHandler expiryHandler, NavigationCallback navigationCallback) {
    m_expiryHandler = std::move(expiryHandler);
    m_navigationCallback = std::move(navigationCallback);
}

void SessionExpiredCoordinator::clearBind() {
    m_expiryHandler = nullptr;
    m_navigationCallback = nullptr;
}

QCoro::Task<void> SessionExpiredCoordinator::notifySessionExpired(QString accountKey) {
    if (m_busy || !isBound()) co_return;
    m_busy = true;
    const LifetimeGuard alive(this);
    // Kept alive here: the root may clear or replace the binding while the handler waits.
    const ExpiryHandler handler = m_expiryHandler;
    try {
        QCoro::Task<void> handled = handler(accountKey);
        co_await std::move(handled);
        // The screen that bound the navigation may have gone meanwhile; then nobody navigates.
        if (alive && m_navigationCallback) {
            const NavigationCallback navigate = m_navigationCallback;
            navigate();
        }
    } catch (...) {
        reportFailure(std::current_exception());
    }
    if (alive) m_busy = false;
}

} // namespace qev
