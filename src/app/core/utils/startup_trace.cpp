#include "core/utils/startup_trace.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <cstdio>
#include <ctime>

namespace qev {

void startupMark(const char *step) {
    static const bool enabled = qEnvironmentVariableIsSet("QEV_STARTUP_TRACE");
    if (!enabled) return;
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    // The process's CPU time beside the wall time: on a busy machine it tells work from waiting.
    timespec cpu{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "startup %7.2f ms (cpu %7.2f ms)  %s\n", clock.nsecsElapsed() / 1e6,
                 double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6, step);
}

} // namespace qev
