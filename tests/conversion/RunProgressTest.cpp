/*
 * Tests how RunProgress turns a run's job reports into a progress line, a time-left estimate and a
 * closing summary. Each case builds jobs with ids from 1, calls Start on them, then replays
 * progress and end reports in order through Replay. The expected texts pin down three rules:
 * finished jobs of any outcome count as done, jobs weigh by their source length, and skipped jobs
 * count neither as work done nor as work left.
 */
#include <gtest/gtest.h>

#include "conversion/RunProgress.h"

namespace sonvera::test {
namespace {

// What the engine reported of a run of `jobs` jobs (ids 1..jobs), in order.
struct Report {
    // Progress carries a percent; every other kind ends the job with the matching outcome.
    enum Kind { Progress, Ok, Failed, Stopped, Skipped } kind;
    std::uint64_t id;
    // Read only for Progress reports.
    int percent = 0;
};

// The jobs' sources are as long as `durationsMs` says (ids 1, 2, ...).
RunProgress Replay(const std::vector<std::int64_t> &durationsMs, const std::vector<Report> &reports) {
    std::vector<EngineJob> jobs;
    for (std::size_t i = 0; i < durationsMs.size(); ++i) {
        jobs.emplace_back();
        jobs.back().id = i + 1;
        jobs.back().durationMs = durationsMs[i];
    }
    RunProgress progress;
    // Start must come before any report, so that the reports have jobs to match by id.
    progress.Start(jobs);
    for (const Report &report : reports) {
        if (report.kind == Report::Progress) {
            progress.JobProgress(report.id, report.percent);
            continue;
        }
        JobResult result;
        result.id = report.id;
        // Any kind not listed here, that is Report::Failed, maps to JobOutcome::Failed.
        result.outcome = report.kind == Report::Ok        ? JobOutcome::Converted
                         : report.kind == Report::Stopped ? JobOutcome::Stopped
                         : report.kind == Report::Skipped ? JobOutcome::Skipped
                                                          : JobOutcome::Failed;
        progress.JobFinished(result);
    }
    return progress;
}

// Jobs of one length each.
RunProgress Replay(int jobs, const std::vector<Report> &reports) {
    // Every job lasts 60000 ms, so all jobs weigh the same and a job's share of the run is 1/jobs.
    return Replay(std::vector<std::int64_t>(static_cast<std::size_t>(jobs), 60000), reports);
}

// For example, "a quarter in 30 s": 1 of 4 done gives a fraction of 0.25, and 30 s * 0.75 / 0.25 =
// 90 s, shown as 01:30. "A failure at 10 %" counts the failed job whole: the fraction is 0.5, so 4
// s are left. A late progress report for a finished job changes nothing, so 10 s are left.
TEST(RunProgressTest, ProgressTextCountsFinishedJobsAndEstimatesTheTimeLeft) {
    using R = Report;
    const struct {
        const char *name;
        int jobs;
        std::vector<Report> reports;
        double elapsed;
        const char *text;
    } cases[] = {
        {"nothing done yet", 12, {}, 5, "0 of 12"},
        {"too little done to say", 12, {{R::Progress, 1, 5}}, 5, "0 of 12"},
        {"a quarter in 30 s", 4, {{R::Ok, 1}}, 30, "1 of 4 \u00b7 01:30 left"},
        {"running jobs count by their share", 2, {{R::Progress, 1, 50}}, 10, "0 of 2 \u00b7 00:30 left"},
        {"jobs at once", 4, {{R::Progress, 1, 50}, {R::Progress, 2, 50}, {R::Ok, 3}}, 20, "1 of 4 \u00b7 00:20 left"},
        {"failed and stopped jobs are finished too",
         3,
         {{R::Ok, 1}, {R::Failed, 2}, {R::Stopped, 3}},
         9,
         "3 of 3 \u00b7 00:00 left"},
        {"a failure at 10 % counts as done", 2, {{R::Progress, 1, 10}, {R::Failed, 1}}, 4, "1 of 2 \u00b7 00:04 left"},
        {"hours", 10, {{R::Ok, 1}}, 600, "1 of 10 \u00b7 1:30:00 left"},
        {"reports of jobs not in the run are ignored", 2, {{R::Ok, 9}, {R::Progress, 7, 80}}, 5, "0 of 2"},
        {"a late progress report after the end", 2, {{R::Ok, 1}, {R::Progress, 1, 20}}, 10, "1 of 2 \u00b7 00:10 left"},
    };
    // The elapsed time is in seconds, and the case name is printed when a case fails.
    for (const auto &c : cases) EXPECT_EQ(Replay(c.jobs, c.reports).ProgressText(c.elapsed), c.text) << c.name;
}

// A job counts as much as its source is long; one of unknown or zero length
// as much as the known ones on average.
TEST(RunProgressTest, JobsWeighAsMuchAsTheirSourcesAreLong) {
    using R = Report;
    const struct {
        const char *name;
        std::vector<std::int64_t> durationsMs;
        std::vector<Report> reports;
        double elapsed;
        const char *text;
    } cases[] = {
        {"a 26 s job done beside a 20 min one", {1200000, 26000}, {{R::Ok, 2}}, 30, "1 of 2 \u00b7 23:05 left"},
        {"and the long one under way",
         {1200000, 26000},
         {{R::Ok, 2}, {R::Progress, 1, 2}},
         30,
         "1 of 2 \u00b7 11:46 left"},
        {"the long one done first", {1200000, 26000}, {{R::Ok, 1}}, 600, "1 of 2 \u00b7 00:13 left"},
        {"unknown and zero lengths weigh the average",
         {-1, 0, 10000, 30000},
         {{R::Ok, 1}},
         10,
         "1 of 4 \u00b7 00:30 left"},
        {"the average of the known only", {10000, -1, 0}, {{R::Ok, 1}, {R::Failed, 3}}, 20, "2 of 3 \u00b7 00:10 left"},
        {"no length known: all alike", {-1, 0}, {{R::Progress, 1, 50}}, 10, "0 of 2 \u00b7 00:30 left"},
        // A skipped job takes no time: the pace is that of the jobs that convert.
        {"skipped jobs are no work done",
         {60000, 60000, 60000, 60000},
         {{R::Skipped, 1}, {R::Skipped, 2}, {R::Skipped, 3}},
         1,
         "3 of 4"},
        {"nor work left",
         {60000, 60000, 60000, 60000},
         {{R::Skipped, 1}, {R::Skipped, 2}, {R::Progress, 3, 50}},
         20,
         "2 of 4 \u00b7 01:00 left"},
        {"skipped at the end", {60000, 60000}, {{R::Ok, 1}, {R::Skipped, 2}}, 40, "2 of 2 \u00b7 00:00 left"},
        {"all skipped, of unknown lengths",
         {-1, 7, -1},
         {{R::Skipped, 1}, {R::Skipped, 2}, {R::Skipped, 3}},
         1,
         "3 of 3 \u00b7 00:00 left"},
    };
    for (const auto &c : cases) EXPECT_EQ(Replay(c.durationsMs, c.reports).ProgressText(c.elapsed), c.text) << c.name;

    const RunProgress shortAndLong = Replay({1200000, 26000}, {{R::Ok, 2}});
    // The fraction is the finished weight over the total weight: 26000 / 1226000.
    EXPECT_NEAR(shortAndLong.Fraction(), 26.0 / 1226.0, 1e-9);
    EXPECT_EQ(shortAndLong.finishedCount(), 1);
    EXPECT_EQ(shortAndLong.jobCount(), 2);
}

// Converted is always named, even at 0. Skipped, failed, stopped and not started follow in that
// order and appear only when nonzero, and a second end report for one job is ignored.
TEST(RunProgressTest, SummaryTellsHowTheJobsEnded) {
    using R = Report;
    const struct {
        int jobs;
        std::vector<Report> reports;
        const char *text;
    } cases[] = {
        {2, {{R::Ok, 1}, {R::Ok, 2}}, "2 converted"},
        {3, {{R::Ok, 1}, {R::Failed, 2}, {R::Ok, 3}}, "2 converted, 1 failed"},
        {4, {{R::Ok, 1}, {R::Stopped, 2}}, "1 converted, 1 stopped, 2 not started"},
        {3, {{R::Failed, 1}, {R::Failed, 2}, {R::Stopped, 3}}, "0 converted, 2 failed, 1 stopped"},
        {2, {{R::Ok, 1}, {R::Failed, 1}}, "1 converted, 1 not started"},  // a job ends once
        {3, {{R::Skipped, 1}, {R::Skipped, 2}, {R::Skipped, 3}}, "0 converted, 3 skipped"},
        {5,
         {{R::Ok, 1}, {R::Skipped, 2}, {R::Failed, 3}, {R::Stopped, 4}},
         "1 converted, 1 skipped, 1 failed, 1 stopped, 1 not started"},
    };
    for (const auto &c : cases) EXPECT_EQ(Replay(c.jobs, c.reports).SummaryText(), c.text) << c.text;
}

// Seconds are rounded to the nearest whole second: mm:ss below an hour, h:mm:ss from an hour on,
// and negative times show as 00:00.
TEST(RunProgressTest, TimeLeftFormat) {
    const struct {
        double seconds;
        const char *text;
    } cases[] = {{0, "00:00"},    {0.4, "00:00"},    {59.6, "01:00"},          {83, "01:23"},
                 {3599, "59:59"}, {3600, "1:00:00"}, {36000 + 61, "10:01:01"}, {-3, "00:00"}};
    for (const auto &c : cases) EXPECT_EQ(FormatTimeLeft(c.seconds), c.text) << c.seconds;
}

}  // namespace
}  // namespace sonvera::test
