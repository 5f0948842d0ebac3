#pragma once

// CPU time as the benchmarks count it: of the calling thread, of every thread of the process, or
// of one thread by its clock.

#include <pthread.h>
#include <time.h>

namespace qev::bench {

inline double cpuMillis(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The calling thread's CPU time, in milliseconds.
inline double threadCpuMillis() { return cpuMillis(CLOCK_THREAD_CPUTIME_ID); }
// The CPU time of all the process's threads, in milliseconds.
inline double processCpuMillis() { return cpuMillis(CLOCK_PROCESS_CPUTIME_ID); }
// The clock of the calling thread's CPU time, for reading it from another thread.
inline clockid_t currentThreadCpuClock() {
    clockid_t clock = CLOCK_THREAD_CPUTIME_ID;
    pthread_getcpuclockid(pthread_self(), &clock);
    return clock;
}

} // namespace qev::bench
