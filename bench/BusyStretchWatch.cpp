/*
 * Each 1 ms tick of a precise timer folds the time since the previous tick into the longest
 * stretch. start resets the measurement, and stop counts the last open stretch.
 */
#include "BusyStretchWatch.h"

#include <algorithm>

namespace sonvera::bench {

BusyStretchWatch::BusyStretchWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(1);
    QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
}

void BusyStretchWatch::start() {
    longest_ = 0;
    lastTick_ = Clock::now();
    timer_.start();
}

void BusyStretchWatch::tick() {
    const Clock::time_point now = Clock::now();
    longest_ = std::max(longest_, SecondsBetween(lastTick_, now));
    lastTick_ = now;
}

void BusyStretchWatch::stop() {
    tick();
    timer_.stop();
}

}  // namespace sonvera::bench
