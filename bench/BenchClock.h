#pragma once

#include <chrono>

namespace sonvera::bench {

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point from, Clock::time_point to);

// User plus system time the process has used so far, in seconds.
double CpuSeconds();

// The largest resident set of the process so far, in MB.
double PeakMemoryMB();

}  // namespace sonvera::bench
