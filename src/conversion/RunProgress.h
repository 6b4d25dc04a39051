#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "ConversionEngine.h"

namespace sonvera {

// Follows one run through the engine's reports and puts it in words: how far
// it is while it runs ("3 of 12 · 01:23 left"), how it ended afterwards
// ("11 converted, 1 failed"). The caller measures the time.
class RunProgress {
public:
    // A new run of these jobs, each counting alike.
    void Start(const std::vector<std::uint64_t> &ids);
    void JobProgress(std::uint64_t id, int percent);
    void JobFinished(const JobResult &result);

    // Jobs finished of the run's jobs, and the time left once enough is done
    // for the pace to mean something.
    std::string ProgressText(double elapsedSeconds) const;
    // Converted, failed, stopped, and the jobs a stop kept from starting.
    std::string SummaryText() const;

    // 0 to 1: how much of the run's work is done.
    double Fraction() const;

private:
    struct Job {
        int percent = 0;
        bool finished = false;
    };
    std::map<std::uint64_t, Job> jobs_;
    int finished_ = 0;
    int converted_ = 0;
    int failed_ = 0;
    int stopped_ = 0;
};

// The time the rest of a piece of work will take at the pace so far; -1 until
// enough is done for the pace to mean something.
double EstimatedSecondsLeft(double fraction, double elapsedSeconds);

// "mm:ss", or "h:mm:ss" from an hour on.
std::string FormatTimeLeft(double seconds);

}  // namespace sonvera
