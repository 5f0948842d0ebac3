#include "core/utils/startup_trace.h"

#include <QElapsedTimer>
#include <QtGlobal>

#include <cstdio>

namespace qev {

void startupMark(const char *step) {
    static const bool enabled = qEnvironmentVariableIsSet("QEV_STARTUP_TRACE");
    if (!enabled) return;
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    std::fprintf(stderr, "startup %7.2f ms  %s\n", clock.nsecsElapsed() / 1e6, step);
}

} // namespace qev
