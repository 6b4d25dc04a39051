/*
 * Keeps one record per job id for a run: its weight, its percent, whether it has finished and how
 * it ended, plus running totals of outcomes and of weight. Start must come first, because it sets
 * the ids that later reports are matched against. Fraction weights each job's percent by its
 * weight, and the time left is extrapolated from that fraction and the elapsed time.
 */
#include "RunProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sonvera {
namespace {

// Before this much is done the pace says little about the rest.
constexpr double kLeastFractionForTimeLeft = 0.01;

}  // namespace

void RunProgress::Start(const std::vector<EngineJob> &jobs) {
    *this = RunProgress();
    double known = 0;
    int knownCount = 0;
    for (const EngineJob &job : jobs)
        if (job.durationMs > 0) {
            known += static_cast<double>(job.durationMs);
            ++knownCount;
        }
    // For example, with known lengths of 2000 and 4000 ms and one unknown, the unknown job weighs
    // 3000, for a total of 9000.
    const double unknownWeight = knownCount > 0 ? known / knownCount : 1.0;
    for (const EngineJob &job : jobs) {
        // Jobs that share an id share one entry, weighted by the last of them; the total is
        // therefore summed from the map.
        Job &entry = jobs_[job.id];
        entry.weight = job.durationMs > 0 ? static_cast<double>(job.durationMs) : unknownWeight;
    }
    for (const auto &[id, job] : jobs_) totalWeight_ += job.weight;
}

void RunProgress::JobProgress(std::uint64_t id, int percent) {
    const auto job = jobs_.find(id);
    // Reports for unknown or finished jobs are dropped, so a late progress report cannot lower a
    // finished job's 100.
    if (job == jobs_.end() || job->second.finished) return;
    job->second.percent = std::clamp(percent, 0, 100);
}

void RunProgress::JobFinished(const JobResult &result) {
    const auto job = jobs_.find(result.id);
    // A repeated finish is not counted twice.
    if (job == jobs_.end() || job->second.finished) return;
    job->second.finished = true;
    job->second.percent = 100;
    job->second.outcome = result.outcome;
    ++finished_;
    switch (result.outcome) {
    case JobOutcome::Converted: ++converted_; break;
    case JobOutcome::Failed: ++failed_; break;
    case JobOutcome::Stopped: ++stopped_; break;
    case JobOutcome::Skipped:
        ++skipped_;
        // It took no time: the time left follows the jobs that do the work.
        totalWeight_ -= job->second.weight;
        job->second.weight = 0;
        break;
    }
}

std::optional<JobOutcome> RunProgress::OutcomeOf(std::uint64_t id) const {
    const auto job = jobs_.find(id);
    if (job == jobs_.end() || !job->second.finished) return std::nullopt;
    return job->second.outcome;
}

double RunProgress::Fraction() const {
    // Skipped jobs weigh nothing: once all have ended, rounding leaves no work.
    if (finished_ == static_cast<int>(jobs_.size()) || totalWeight_ <= 0) return 1.0;
    double done = 0;
    // For example, weights of 3000 at 50% and 1000 at 100% give 250000 done, divided by 400000,
    // which is 0.625.
    for (const auto &[id, job] : jobs_) done += job.weight * job.percent;
    return std::min(1.0, done / (100.0 * totalWeight_));
}

double RunProgress::SecondsLeft(double elapsedSeconds) const {
    return EstimatedSecondsLeft(Fraction(), elapsedSeconds);
}

std::string RunProgress::ProgressText(double elapsedSeconds) const {
    std::string text = std::to_string(finished_) + " of " + std::to_string(jobs_.size());
    const double left = SecondsLeft(elapsedSeconds);
    if (left >= 0) text += " \u00b7 " + FormatTimeLeft(left) + " left";
    return text;
}

std::string RunProgress::SummaryText(int failedBefore) const {
    std::string text = std::to_string(converted_) + " converted";
    const auto add = [&text](int count, const char *what) {
        if (count > 0) text += ", " + std::to_string(count) + " " + what;
    };
    add(skipped_, "skipped");
    add(failed_ + failedBefore, "failed");
    add(stopped_, "stopped");
    // Every job without a finish report is counted here, including any that are still running.
    add(static_cast<int>(jobs_.size()) - finished_, "not started");
    return text;
}

double EstimatedSecondsLeft(double fraction, double elapsedSeconds) {
    // Below 1% done, or with a negative elapsed time, the result is -1, meaning not yet known.
    if (fraction < kLeastFractionForTimeLeft || elapsedSeconds < 0) return -1;
    // For example, 25% done after 60 s leaves 60 × 0.75 / 0.25 = 180 s.
    return elapsedSeconds * (1 - fraction) / fraction;
}

std::string FormatTimeLeft(double seconds) {
    // The value is rounded to whole seconds and negatives become 0. For example, 83 gives "01:23"
    // and 3725 gives "1:02:05".
    const long long total = std::max(0LL, std::llround(seconds));
    char text[32];
    if (total >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", total / 60, total % 60);
    return text;
}

}  // namespace sonvera
