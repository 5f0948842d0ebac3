/*
 * Runs tasks in the background, turns their failures into log text, and offers a timed delay and a
 * shutdown check. An exception from a detached task is caught in runDetached, worded by
 * describeException and written by logDetachedFailure.
 */
#include "core/utils/async.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDebug>

namespace qev {

QString describeException(std::exception_ptr error) {
    // Rethrowing a null pointer is undefined, so it is answered first.
    if (!error) return QString();
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

void logDetachedFailure(const QString &what, const QString &error) {
    qWarning().noquote() << QStringLiteral("❌ %1 failed: %2").arg(what, error);
}

namespace asyncdetail {
// Both parameters are taken by value so that the coroutine owns them after startDetached has
// returned.
QCoro::Task<void> runDetached(QCoro::Task<void> task, QString what) {
    try {
        co_await task;
    } catch (...) {
        logDetachedFailure(what, describeException(std::current_exception()));
    }
}
} // namespace asyncdetail

QCoro::Task<void> delay(std::chrono::milliseconds ms) {
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
}

bool applicationClosing() { return !QCoreApplication::instance() || QCoreApplication::closingDown(); }

} // namespace qev
