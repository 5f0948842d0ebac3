#pragma once

#include <QObject>

class QSocketNotifier;

namespace qev {

// Turns SIGTERM, SIGINT and SIGHUP into a signal on the event loop, so that a session's log-out, a
// `kill` or Ctrl+C in a terminal quits the process in order (quit steps, then every window's
// instance ends) instead of dropping it mid-write. The handler only writes the signal's number
// into a pipe (the one thing a handler may safely do); the loop reads it.
//
// One per process, owned by the host's main function; the handlers stay until it goes.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitSignals(QObject *parent = nullptr);
    ~QuitSignals() override;

    // The name of a signal this catches ("SIGTERM").
    static QString name(int signal);

Q_SIGNALS:
    void received(int signal);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace qev
