/*
 * Runs a timed conversion. It parses the command line, loads the settings file and applies the
 * --format and --jobs overrides, adds each file through SourceAdder, then lets RunController
 * convert the list inside a local event loop. Signal handlers record each job's start time and
 * output path by list index, while BenchJobView stamps when each row's status was set. It then
 * prints per-job and total figures and exits 0 only if every file was added and every job
 * converted.
 */
#include <QEventLoop>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>

#include "BenchClock.h"
#include "BenchCommands.h"
#include "BenchHost.h"
#include "BenchJobView.h"
#include "app/ComponentLibraries.h"
#include "app/UserMessages.h"
#include "components/OutputFormats.h"
#include "conversion/RunController.h"
#include "jobs/SourceAdder.h"
#include "jobs/SourceType.h"

namespace sonvera::bench {

namespace {

struct ConvertOptions {
    std::string settingsPath;
    std::string outputFolder;
    std::optional<OutputFormat> format;
    std::optional<int> jobsAtOnce;  // the setting of the settings file when not given
    std::vector<std::string> files;
};

std::optional<OutputFormat> FormatNamed(const std::string &name) {
    const OutputFormatInfo *format = OutputFormatWithOption(name);
    if (!format) return std::nullopt;
    return format->format;
}

std::optional<ConvertOptions> ParseOptions(const std::vector<std::string> &args) {
    ConvertOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        // A flag with no following argument falls through to the "--" branch below, which rejects
        // the whole command line.
        const bool hasValue = i + 1 < args.size();
        if (arg == "--settings" && hasValue) {
            options.settingsPath = args[++i];
        } else if (arg == "--out" && hasValue) {
            options.outputFolder = args[++i];
        } else if (arg == "--format" && hasValue) {
            options.format = FormatNamed(args[++i]);
            if (!options.format) return std::nullopt;
        } else if (arg == "--jobs" && hasValue) {
            // atoi gives 0 for non-numeric text, so "--jobs abc" is refused by the range check
            // below, just as 0 is.
            const int jobs = std::atoi(args[++i].c_str());
            if (jobs < 1 || jobs > kMaxJobsAtOnce) return std::nullopt;
            options.jobsAtOnce = jobs;
        } else if (arg.rfind("--", 0) == 0) {
            return std::nullopt;
        } else {
            options.files.push_back(arg);
        }
    }
    if (options.settingsPath.empty() || options.outputFolder.empty() || options.files.empty()) return std::nullopt;
    if (options.outputFolder.back() != '/') options.outputFolder += '/';
    return options;
}

// The source's length as the run's reader sees it, for the audio-seconds total.
double SourceSeconds(AudioComponents &components, const std::string &path) {
    // A file that either component refuses counts as 0 seconds, which lowers the audio total
    // instead of stopping the command.
    try {
        std::int64_t ms = 0;
        if (IsWmaSourceType(ClassifySourceType(path))) {
            components.wmaFile->Open(path);
            ms = components.wmaFile->GetDurationMs();
            components.wmaFile->Close();
        } else {
            components.reader->Open(path, 0, 1);
            ms = components.reader->GetDurationMs();
            components.reader->Close();
        }
        return static_cast<double>(ms) / 1000.0;
    } catch (const ComponentError &) {
        return 0;
    }
}

}  // namespace

int RunConvert(const std::vector<std::string> &args) {
    const std::optional<ConvertOptions> options = ParseOptions(args);
    if (!options) {
        std::fprintf(stderr,
                     "usage: sonvera-bench convert --settings PARAM_INI --out DIR [--format %s] [--jobs N] FILE...\n",
                     OutputFormatOptions("|", "|").c_str());
        return kUsageError;
    }
    // settings() returns a reference, so the JobsAtOnce override below changes the same object
    // that is later passed to run.Start.
    OutputSettings &outputSettings = settings();
    outputSettings.SetFilePath(options->settingsPath);
    outputSettings.Load();
    std::optional<OutputFormat> format = options->format;
    // --format wins. Without it, the format saved at the settings' OutputFormatIndex is used. If
    // that index names no format, the run receives an empty format.
    if (const OutputFormatInfo *saved = OutputFormatAt(outputSettings.OutputFormatIndex); !format && saved)
        format = saved->format;
    if (options->jobsAtOnce) outputSettings.JobsAtOnce = *options->jobsAtOnce;

    AudioComponents components;
    if (!CreateAudioComponents(components)) return 1;
    BenchJobView view;
    JobList jobs(&view);
    SourceAdder adder(jobs, components);

    bool everyFileAdded = true;
    const double cpuAtStart = CpuSeconds();
    const Clock::time_point addStart = Clock::now();
    for (const std::string &path : options->files) {
        // A refused file is reported and makes the exit code 1, but the remaining files are still
        // added and converted.
        if (!adder.AddSourceFile(path, false)) {
            std::fprintf(stderr, "not added: %s\n", path.c_str());
            everyFileAdded = false;
        }
    }
    const double addSeconds = SecondsBetween(addStart, Clock::now());
    const double addCpuSeconds = CpuSeconds() - cpuAtStart;
    double audioSeconds = 0;
    // Durations are read after addSeconds is taken and before runStart, so reopening each source
    // counts in neither timing.
    for (int i = 0; i < jobs.Count(); ++i) audioSeconds += SourceSeconds(components, jobs.At(i)->sourcePath);

    BenchHost host;
    RunController run(jobs);
    // Where each job's output went and when it started, as the engine reports them.
    std::vector<std::string> outputs(static_cast<std::size_t>(jobs.Count()));
    std::vector<Clock::time_point> started(static_cast<std::size_t>(jobs.Count()));
    QObject::connect(&run, &RunController::jobStarted, [&](std::uint64_t id) {
        const int index = jobs.IndexOfId(id);
        if (index >= 0) started[static_cast<std::size_t>(index)] = Clock::now();
    });
    QObject::connect(&run, &RunController::jobFinished, [&](const JobResult &result) {
        const int index = jobs.IndexOfId(result.id);
        if (index >= 0) outputs[static_cast<std::size_t>(index)] = result.outputPath;
    });
    QEventLoop loop;
    QObject::connect(&run, &RunController::runEnded, &loop, &QEventLoop::quit);

    // The host starts before run.Start, so time that Start itself spends on this thread counts
    // toward the largest gap.
    host.Start();
    const double cpuAtRun = CpuSeconds();
    const Clock::time_point runStart = Clock::now();
    if (const auto refusal = run.Start({outputSettings, format, options->outputFolder}))
        userMessages().Show(refusal->message, MessageIcon::Warning);
    // The loop runs only while the run reports itself busy after Start, so a refused start goes
    // straight to the report.
    if (run.busy()) loop.exec();
    const double wallSeconds = SecondsBetween(runStart, Clock::now());
    const double runCpuSeconds = CpuSeconds() - cpuAtRun;
    host.Finish();

    // An empty job list counts as a failure, so it exits 1.
    bool everyJobOk = jobs.Count() > 0;
    for (int i = 0; i < jobs.Count(); ++i) {
        const ConvertJob &job = *jobs.At(i);
        const auto index = static_cast<std::size_t>(i);
        const std::optional<JobOutcome> outcome = run.progress().OutcomeOf(job.id);
        // An empty optional never equals Converted, so a job without a recorded outcome is printed
        // as "X" with its statusReason.
        const bool ok = outcome == JobOutcome::Converted;
        everyJobOk = everyJobOk && ok;
        const std::string status = ok ? OutcomeText(*outcome) : std::string("X (") + job.statusReason + ")";
        // 0 is printed when the row has no status stamp later than the job's start, for example
        // when FinishedAt returns the epoch, instead of a negative span.
        const double seconds =
            view.FinishedAt(i) > started[index] ? SecondsBetween(started[index], view.FinishedAt(i)) : 0;
        std::printf("%s\t%s\t%s\t%.3f s\n", status.c_str(), job.sourcePath.c_str(), outputs[index].c_str(), seconds);
    }
    std::printf("total\t%d jobs\t%.3f audio s\t%.3f wall s\t%.1f audio s per wall s\n", jobs.Count(), audioSeconds,
                wallSeconds, wallSeconds > 0 ? audioSeconds / wallSeconds : 0.0);
    std::printf("adding\t%.3f s\n", addSeconds);
    // What a running window spends from adding the files to the end of the run.
    std::printf("adding and converting\t%.3f wall s\t%.3f cpu s\n", addSeconds + wallSeconds,
                addCpuSeconds + runCpuSeconds);
    std::printf("largest pump gap\t%.1f ms\n", host.LargestGapSeconds() * 1000.0);
    std::printf("peak memory\t%.1f MB\n", PeakMemoryMB());
    return everyJobOk && everyFileAdded ? 0 : 1;
}

}  // namespace sonvera::bench
