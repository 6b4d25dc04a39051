#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "EngineJob.h"
#include "JobResult.h"

namespace sonvera {

// Follows one run through the engine's reports and puts it in words: how far
// it is while it runs ("3 of 12 · 01:23 left"), how it ended afterwards
// ("11 converted, 1 failed"). The caller measures the time.
class RunProgress {
public:
    // A new run of these jobs (their ids and source lengths). A job weighs
    // as much as its source is long, so that the time left does not jump when
    // a short job ends beside a long one; a job of unknown or zero length
    // weighs as much as the known ones on average (all alike when none is
    // known).
    void Start(const std::vector<EngineJob> &jobs);
    void JobProgress(std::uint64_t id, int percent);
    void JobFinished(const JobResult &result);

    // Jobs finished of the run's jobs, and the time left once enough is done
    // for the pace to mean something.
    std::string ProgressText(double elapsedSeconds) const;
    // Converted, skipped, failed, stopped, and the jobs a stop kept from starting.
    // failedBefore: jobs that failed before the run took them (a caller's count).
    std::string SummaryText(int failedBefore = 0) const;

    // 0 to 1: how much of the run's work is done.
    double Fraction() const;
    // The time the rest will take at the pace so far; -1 until enough is done.
    double SecondsLeft(double elapsedSeconds) const;
    int finishedCount() const { return finished_; }
    int jobCount() const { return static_cast<int>(jobs_.size()); }
    // How a job of the run ended; none while it has not, or when it is no job of the run.
    std::optional<JobOutcome> OutcomeOf(std::uint64_t id) const;

private:
    struct Job {
        double weight = 1;
        int percent = 0;
        bool finished = false;
        JobOutcome outcome = JobOutcome::Failed;
    };
    std::map<std::uint64_t, Job> jobs_;
    double totalWeight_ = 0;
    int finished_ = 0;
    int converted_ = 0;
    int failed_ = 0;
    int stopped_ = 0;
    int skipped_ = 0;
};

// The time the rest of a piece of work will take at the pace so far; -1 until
// enough is done for the pace to mean something.
double EstimatedSecondsLeft(double fraction, double elapsedSeconds);

// "mm:ss", or "h:mm:ss" from an hour on.
std::string FormatTimeLeft(double seconds);

}  // namespace sonvera
