#pragma once

#include <QTimer>
#include "BenchClock.h"

namespace sonvera::bench {

// Stands in for the main window's thread and measures the longest stretch it
// spends away from its event loop while a run goes on: a fine timer notes
// every pass through the loop.
class BenchHost {
public:
    BenchHost();

    // Starts the measurement; the first gap runs from here.
    void Start();
    // Ends it: the time since the last pass counts as a gap too.
    void Finish();
    double LargestGapSeconds() const { return largestGap_; }

private:
    void NoteGap();

    QTimer ticker_;
    Clock::time_point lastPass_{};
    double largestGap_ = 0;
};

}  // namespace sonvera::bench
