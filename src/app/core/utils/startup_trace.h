#pragma once

namespace qev {

// With QEV_STARTUP_TRACE set, writes "startup <ms> ms (cpu <ms> ms)  <step>" to standard error:
// the time since the first mark of the process (the host marks the start of main) and the CPU
// time the process has used (loading included). Shows where a cold start spends its time; silent
// otherwise.
void startupMark(const char *step);

} // namespace qev
