#pragma once

#include <QTimer>

#include "BenchClock.h"

namespace sonvera::bench {

// Measures the longest stretch the calling thread leaves its event loop
// unserviced, which is what a user feels as a frozen window: a timer on this
// thread ticks every millisecond while the loop runs, and the largest
// interval between two ticks is kept.
class BusyStretchWatch {
public:
    BusyStretchWatch();

    // The first stretch runs from here.
    void start();
    // The time since the last tick counts as a stretch too.
    void stop();
    double longestSeconds() const { return longest_; }

private:
    void tick();

    QTimer timer_;
    Clock::time_point lastTick_{};
    double longest_ = 0;
};

}  // namespace sonvera::bench
