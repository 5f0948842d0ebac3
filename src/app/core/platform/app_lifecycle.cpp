/*
 * Translates Qt's application states and its quit signal into the app's own lifecycle reports.
 */
#include "core/platform/app_lifecycle.h"

#include <QGuiApplication>

namespace qev {

AppLifecycle *AppLifecycle::followingApplication(QObject *parent) {
    auto *lifecycle = new AppLifecycle(parent);
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    // Without a GUI application the object is still returned, and signals only when report is
    // called directly.
    if (!app) return lifecycle;
    // Passing lifecycle as the context ends the connection with it, so the captured pointer is not
    // used after its deletion.
    QObject::connect(app, &QGuiApplication::applicationStateChanged, lifecycle, [lifecycle](Qt::ApplicationState s) {
        switch (s) {
        case Qt::ApplicationActive: lifecycle->report(AppLifecycleState::resumed); break;
        case Qt::ApplicationInactive: lifecycle->report(AppLifecycleState::inactive); break;
        case Qt::ApplicationHidden: lifecycle->report(AppLifecycleState::hidden); break;
        case Qt::ApplicationSuspended: lifecycle->report(AppLifecycleState::paused); break;
        }
    });
    QObject::connect(app, &QCoreApplication::aboutToQuit, lifecycle,
                     [lifecycle] { lifecycle->report(AppLifecycleState::detached); });
    return lifecycle;
}

} // namespace qev
