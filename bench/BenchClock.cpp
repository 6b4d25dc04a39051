/*
 * Timing helpers for the bench: elapsed steady-clock seconds, and the process's CPU time and peak
 * resident memory as reported by getrusage.
 */
#include "BenchClock.h"

#include <sys/resource.h>

namespace sonvera::bench {

double SecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // tv_usec holds microseconds, hence the division by 1e6.
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double PeakMemoryMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // Linux reports kilobytes
}

}  // namespace sonvera::bench
