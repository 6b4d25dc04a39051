/*
 * Start resets the largest gap and starts a 1 ms precise timer. Each tick folds the time since the
 * previous pass into the maximum. Finish counts the last open gap before stopping.
 */
#include "BenchHost.h"

#include <algorithm>

namespace sonvera::bench {

BenchHost::BenchHost() {
    ticker_.setInterval(1);
    ticker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker_, &QTimer::timeout, [this] { NoteGap(); });
}

void BenchHost::Start() {
    lastPass_ = Clock::now();
    largestGap_ = 0;
    ticker_.start();
}

void BenchHost::NoteGap() {
    const Clock::time_point now = Clock::now();
    largestGap_ = std::max(largestGap_, SecondsBetween(lastPass_, now));
    lastPass_ = now;
}

void BenchHost::Finish() {
    NoteGap();
    ticker_.stop();
}

}  // namespace sonvera::bench
