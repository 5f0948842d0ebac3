/*
 * Carries quit signals from a handler to the event loop through a process-wide pipe. The handler
 * writes the signal's number as one byte, the notifier wakes readPending(), and that emits
 * received() for each byte. The constructor sets up pipe, notifier and handlers in that order; the
 * destructor restores the default handling before it closes the pipe.
 */
#include "quit_signals.h"

#include <QSocketNotifier>
#include <QString>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace qev {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The pipe's ends; the write end is non-blocking so a handler never waits on a full pipe (a
// signal lost then is one of many queued already).
int g_pipe[2] = {-1, -1};

extern "C" void onQuitSignal(int signal) {
    // write() may change errno, which the interrupted code could be about to read, so it is put
    // back afterwards.
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &number, 1);
    errno = saved;
}

} // namespace

QuitSignals::QuitSignals(QObject *parent) : QObject(parent) {
    // An open pipe means another object is already watching; this one then keeps a null
    // m_notifier, and its destructor leaves the other's pipe and handlers alone. The non-blocking
    // read end lets readPending() stop once the pipe is empty.
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fprintf(stderr, "❌ Cannot watch for quit signals: the process ends at once on them\n");
        return;
    }
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPending);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
}

QuitSignals::~QuitSignals() {
    if (!m_notifier) return;
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // Done before the close, so the handler cannot write to a closed or reused descriptor.
    for (int signal : kSignals) ::sigaction(signal, &action, nullptr);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    // Lets a later QuitSignals open a new pipe.
    g_pipe[0] = g_pipe[1] = -1;
}

QString QuitSignals::name(int signal) {
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

void QuitSignals::readPending() {
    // Drains the pipe, so two SIGINTs queued before the loop runs give two received(2) emissions.
    unsigned char number = 0;
    while (::read(g_pipe[0], &number, 1) == 1) Q_EMIT received(number);
}

} // namespace qev
