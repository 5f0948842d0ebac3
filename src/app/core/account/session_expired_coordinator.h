#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <functional>

namespace qev {

// Runs the app's handling of a session the back office no longer accepts, for one account at a
// time. Each app instance has one; its REST clients report expired sessions to it, and the root
// screen binds the handling while it lives. Reports that arrive while nothing is bound, or while
// a case is being handled, are dropped, not queued.
class SessionExpiredCoordinator : public QObject {
    Q_OBJECT
public:
    // Deals with the account (drops its client, removes it, refreshes the account lists).
    using ExpiryHandler = std::function<QCoro::Task<void>(QString accountKey)>;
    // Takes the user where the remaining sessions allow.
    using NavigationCallback = std::function<void()>;

    using QObject::QObject;

    void bind(ExpiryHandler expiryHandler, NavigationCallback navigationCallback);
    void clearBind();
    bool isBound() const { return m_expiryHandler && m_navigationCallback; }
    bool isBusy() const { return m_busy; }

    // Completes when the case has been handled or dropped; never fails.
    QCoro::Task<void> notifySessionExpired(QString accountKey);

private:
    ExpiryHandler m_expiryHandler;
    NavigationCallback m_navigationCallback;
    bool m_busy = false;
};

} // namespace qev
