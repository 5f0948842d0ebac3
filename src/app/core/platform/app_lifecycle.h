#pragma once

#include <QObject>

namespace qev {

enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// The application's lifecycle as an app instance sees it. `detached` means the app is going
// away (the process is quitting).
class AppLifecycle : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Raises `stateChanged`; for platform glue and tests.
    void report(AppLifecycleState state) { Q_EMIT stateChanged(state); }

    // A lifecycle that follows the running QGuiApplication: its states and its quitting.
    static AppLifecycle *followingApplication(QObject *parent);

Q_SIGNALS:
    void stateChanged(AppLifecycleState state);
};

} // namespace qev
