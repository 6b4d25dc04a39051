/*
 * Runs one command-line conversion. Run builds its own copy of the settings from the settings
 * file, the --set assignments and the other options, and checks the format and naming pattern. It
 * then adds the sources through AddingEngine and converts them with a RunController inside a local
 * QEventLoop until runEnded. Adding failures, unnamed jobs, finished jobs and jobs that never
 * started are all reported through PrintResult, which writes one record each and stops the run
 * once a write fails. Stop reaches whichever of adding_ or run_ is set at that moment, so a stop
 * request acts in either phase. The redraw_ timer and ArmRedraw draw the progress states that
 * ProgressLine holds back.
 */
#include "CommandLineConverter.h"

#include <unistd.h>

#include <QEventLoop>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include "EncoderOptions.h"
#include "ResultRecord.h"
#include "SettingsOverlay.h"
#include "app/ComponentLibraries.h"
#include "conversion/FolderHelpers.h"
#include "conversion/NamingPattern.h"
#include "conversion/OutputNaming.h"
#include "jobs/AddingEngine.h"
#include "jobs/CueJobs.h"
#include "settings/FormatCheck.h"
#include "settings/OutputSettings.h"

namespace sonvera {
namespace {

// A reason as a message of its own: without the line end some libraries give it.
std::string TrimmedReason(std::string text) {
    while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.pop_back();
    // Only trailing spaces, tabs, CR and LF are removed, so "disk full\r\n" becomes "disk full"; a
    // reason made only of whitespace comes back empty.
    return text;
}

// The first field of a job's result line.
const char *RecordKind(JobOutcome outcome) {
    switch (outcome) {
    case JobOutcome::Converted: return "OK";
    case JobOutcome::Skipped: return "SKIP";
    // Every outcome other than Converted and Skipped is reported as a failure line.
    default: return "X";
    }
}

}  // namespace

// resultsOnTerminal_ is worked out once from the results stream's descriptor; PrintResult clears
// the progress line before a record only when it is true.
CommandLineConverter::CommandLineConverter(ConvertArguments arguments, std::FILE *results, ProgressLine &progress)
    : arguments_(std::move(arguments)),
      results_(results),
      resultsOnTerminal_(isatty(fileno(results)) == 1),
      progress_(progress) {
    // Each timeout draws what ProgressLine holds pending and then lets ArmRedraw decide whether to
    // start the timer again, so it only runs while a state is waiting; a precise timer does not
    // fire before the rounded-up delay, as a coarse one may.
    redraw_.setSingleShot(true);
    redraw_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&redraw_, &QTimer::timeout, [this] {
        progress_.DrawPending();
        ArmRedraw();
    });
}

int CommandLineConverter::Run() {
    // A copy of the window's settings: nothing here is ever saved.
    OutputSettings settings;
    if (!arguments_.settingsPath.isEmpty()) settings.SetFilePath(arguments_.settingsPath.toStdString());
    LoadSettingsWith(settings, arguments_.assignments);
    // A --format on the command line wins; otherwise the saved OutputFormatIndex is used if it
    // names a known format, so format can still be empty past this point.
    std::optional<OutputFormat> format = arguments_.format;
    if (const OutputFormatInfo *saved = OutputFormatAt(settings.OutputFormatIndex); !format && saved)
        format = saved->format;
    // Encoder options change the settings of one format, so without a format they are refused; any
    // refusal exits with kRefusedSettings.
    if (!arguments_.encoder.empty()) {
        const std::optional<std::string> refusal =
            format ? ApplyEncoderChoices(*format, arguments_.encoder, settings)
                   : std::optional<std::string>("encoder options need a format: give --format");
        if (refusal) {
            std::fputs(usageErrorText(QString::fromStdString(*refusal)).toLocal8Bit().constData(), stderr);
            return kRefusedSettings;
        }
    }
    if (arguments_.renameRule) {
        // Rule -1 (--naming source) clears OutputFileNameIndex so outputs are named after the
        // source; any other rule turns renaming on and picks that rule, e.g. title-artist sets 1
        // and 2.
        settings.OutputFileNameIndex = *arguments_.renameRule < 0 ? 0 : 1;
        if (*arguments_.renameRule >= 0) settings.RenameOutputFileIndex = *arguments_.renameRule;
    }
    if (arguments_.namingPattern) {
        settings.OutputFileNameIndex = 1;
        settings.RenameOutputFileIndex = kPatternRenameRule;
        settings.NamingPattern = arguments_.namingPattern->toStdString();
    }
    // The pattern is checked here even when only the settings file chose it, because parsing
    // checks only a pattern given with --naming-pattern.
    if (settings.OutputFileNameIndex != 0 && settings.RenameOutputFileIndex == kPatternRenameRule)
        if (const auto problem = NamingPatternProblem(settings.NamingPattern)) {
            const std::string refusal = "the saved naming pattern \"" + settings.NamingPattern + "\": " + *problem;
            std::fputs(usageErrorText(QString::fromStdString(refusal)).toLocal8Bit().constData(), stderr);
            return kRefusedSettings;
        }
    if (arguments_.besideSource) settings.OutputBesideSource = 1;
    if (arguments_.replayGain) settings.ReplayGain = 1;
    if (arguments_.normalize) settings.Normalize = 1;
    // --out overrides a saved beside-source setting; parsing already refuses --out together with
    // --beside-source.
    if (!arguments_.outputFolder.isEmpty()) settings.OutputBesideSource = 0;
    besideSource_ = settings.OutputBesideSource == 1;
    if (arguments_.jobsAtOnce) settings.JobsAtOnce = *arguments_.jobsAtOnce;
    if (arguments_.keepFolderTree) settings.KeepFolderTree = *arguments_.keepFolderTree ? 1 : 0;
    if (arguments_.existingOutputs) settings.ExistingOutputs = static_cast<int>(*arguments_.existingOutputs);
    outputFolder_ = arguments_.outputFolder.isEmpty() ? settings.OutputPath : arguments_.outputFolder.toStdString();
    // A trailing slash is added when it is missing, e.g. /music/out becomes /music/out/.
    if (outputFolder_.empty() || outputFolder_.back() != '/') outputFolder_ += '/';

    AudioComponents components;
    // The exit status is 1 when the component libraries cannot be created.
    if (!CreateAudioComponents(components)) return 1;
    // Settings no encoder can produce are refused before any source is read.
    if (format) {
        const FormatCheck check = CheckFormat(*format, settings, *components.writer.get(), *components.lameEnc.get());
        if (!check.accepted()) {
            const std::string refusal =
                std::string("the ") + InfoOf(*format).name + " settings cannot be converted: " + check.refusal;
            std::fputs(usageErrorText(QString::fromStdString(refusal)).toLocal8Bit().constData(), stderr);
            return kRefusedSettings;
        }
    }
    JobList jobs;
    bool everySourceAdded = AddSources(jobs);
    // A stop during adding ends with status 1 before anything is converted or summed up.
    if (stopRequested_) return 1;
    // With no jobs: if every source was added there was simply nothing to convert; otherwise the
    // failures were already printed and only their summary is shown, with zero time.
    if (jobs.Count() == 0) {
        if (everySourceAdded)
            std::fputs("sonvera-convert: nothing to convert\n", stderr);
        else
            progress_.Summary(RunProgress().SummaryText(failedBeforeRun_) + " in " + FormatTimeLeft(0));
        return 1;
    }

    std::error_code folderError;
    // The error code is kept only for the message; FolderExists decides whether the run goes on.
    if (!besideSource_) std::filesystem::create_directories(outputFolder_, folderError);
    if (!besideSource_ && !FolderExists(outputFolder_)) {
        std::fprintf(stderr, "sonvera-convert: cannot create the output folder %s: %s\n", outputFolder_.c_str(),
                     folderError.message().c_str());
        return 1;
    }

    RunController run(jobs);
    run_ = &run;
    // Each finished job prints one line: OK or SKIP with its output path, any other outcome X with
    // its trimmed reason; a job id not found in the list prints an empty source.
    QObject::connect(&run, &RunController::jobFinished, &run, [&](const JobResult &result) {
        const int index = jobs.IndexOfId(result.id);
        const std::string source = index >= 0 ? JobSourceName(*jobs.At(index)) : std::string();
        const bool kept = result.outcome == JobOutcome::Converted || result.outcome == JobOutcome::Skipped;
        PrintResult(RecordKind(result.outcome), source, kept ? result.outputPath : TrimmedReason(result.reason));
    });
    QObject::connect(&run, &RunController::progressChanged, &run, [&] { ShowProgress(); });
    QEventLoop loop;
    // The loop below returns once the controller reports the run ended.
    QObject::connect(&run, &RunController::runEnded, &loop, &QEventLoop::quit);
    bool started = false;
    // Unnamed jobs are unchecked and printed as failures before Start; if none is left, the run is
    // never started.
    const bool someToRun = LeaveOutUntitled(jobs, settings);
    if (!stopRequested_ && someToRun) {
        // Start returns a refusal when it will not begin; the progress line is cleared first so
        // the message starts on a clean line.
        if (const auto refusal = run.Start({settings, format, outputFolder_})) {
            progress_.Clear();
            std::fprintf(stderr, "sonvera-convert: %s\n", refusal->message.c_str());
        } else {
            started = true;
        }
    }
    // The loop is only entered when Start left the run busy; a refused or unstarted run goes
    // straight on.
    if (run.busy()) loop.exec();
    // run_ is reset before the local controller goes out of scope, so Stop and ShowProgress cannot
    // reach it afterwards.
    run_ = nullptr;
    redraw_.stop();
    progress_.Clear();

    // Starting from everySourceAdded means an adding failure alone makes the status 1.
    bool everyJobOk = everySourceAdded;
    for (int i = 0; i < jobs.Count(); ++i) {
        const ConvertJob &job = *jobs.At(i);
        if (untitled_.count(job.id)) {  // failed already, printed then
            everyJobOk = false;
            continue;
        }
        const std::optional<JobOutcome> outcome = run.progress().OutcomeOf(job.id);
        if (outcome == JobOutcome::Converted || outcome == JobOutcome::Skipped) continue;
        everyJobOk = false;
        // Jobs that never started: the run was stopped, or refused to begin.
        if (!outcome)
            PrintResult("--", JobSourceName(job), stopRequested_ ? "Stopped before it started" : "Not converted");
    }
    // Sources that could not be added or named count among the failed.
    if (started || failedBeforeRun_ > 0)
        progress_.Summary(run.SummaryText(failedBeforeRun_) + " in " +
                          FormatTimeLeft(started ? run.ElapsedSeconds() : 0));
    // A lost results stream makes the status 1 even when every job succeeded.
    return everyJobOk && !resultsLost_ ? 0 : 1;
}

void CommandLineConverter::RequestStop() {
    // Only the first request acts; the message follows a cleared progress line.
    if (stopRequested_) return;
    Stop();
    progress_.Clear();
    std::fputs("sonvera-convert: stopping: the running jobs end after their current block\n", stderr);
}

void CommandLineConverter::Stop() {
    // The flag is set first so the checks in Run after AddSources and before Start see it; adding_
    // and run_ are non-null only while their object lives in Run.
    stopRequested_ = true;
    if (adding_) adding_->Cancel();
    if (run_) run_->Stop();
}

// Returns false when any source failed to be added; each failure is printed as X and counted in
// failedBeforeRun_.
bool CommandLineConverter::AddSources(JobList &jobs) {
    // Folders are walked; a file named on its own is tried whatever its type.
    std::vector<AddPath> paths;
    for (const QString &path : arguments_.paths) {
        const std::string name = path.toStdString();
        // The error is ignored: a path whose type cannot be read is passed as AnyFile.
        std::error_code error;
        paths.push_back(
            {name, std::filesystem::is_directory(name, error) ? AddMode::WalkOrSupported : AddMode::AnyFile});
    }
    bool everyOneAdded = true;
    AddingEngine engine;
    QObject::connect(&engine, &AddingEngine::added, &engine, [&](const AddedBatch &batch) {
        for (const ConvertJob &job : batch.jobs) jobs.Append(job);
        for (const AddFailure &failure : batch.failures) {
            everyOneAdded = false;
            ++failedBeforeRun_;
            PrintResult("X", failure.path, failure.reason);
        }
    });
    adding_ = &engine;
    // The outputs of an earlier run in a converted folder are no sources; beside
    // the sources, they lie among them and there is no output folder to leave out.
    if (!stopRequested_) engine.AddAndWait(std::move(paths), besideSource_ ? std::string() : outputFolder_);
    adding_ = nullptr;
    return everyOneAdded;
}

// Each job left out is recorded in untitled_, so the final pass in Run counts it as failed without
// printing it a second time.
bool CommandLineConverter::LeaveOutUntitled(JobList &jobs, const OutputSettings &settings) {
    bool someLeft = false;
    for (int i = 0; i < jobs.Count(); ++i) {
        if (UntitledForRename(EngineJobOf(*jobs.At(i)), settings)) {
            jobs.SetChecked(i, false);
            untitled_.insert(jobs.At(i)->id);
            ++failedBeforeRun_;
            PrintResult("X", JobSourceName(*jobs.At(i)),
                        "No title tag to name the output from (names come from the tags; --naming source names "
                        "it after the source file)");
        } else {
            someLeft = true;
        }
    }
    return someLeft;
}

void CommandLineConverter::PrintResult(const std::string &status, const std::string &source,
                                       const std::string &detail) {
    // Once a write has failed, every later result is dropped.
    if (resultsLost_) return;
    if (resultsOnTerminal_) progress_.Clear();
    const std::string record = resultRecord(status, source, detail, arguments_.nullSeparated);
    // errno is cleared so that the value read after a failure comes from fwrite or fflush.
    errno = 0;
    const bool written = std::fwrite(record.data(), 1, record.size(), results_) == record.size();
    // Both the write and the flush must succeed; flushing sends each record as soon as it is made.
    if (std::fflush(results_) == 0 && written) return;
    // The reader has gone (a pipe into "head -1"), or the results cannot be kept: nothing more to report to.
    const int error = errno;
    std::clearerr(results_);
    resultsLost_ = true;
    // EPIPE means the reader closed the pipe, which is recorded in resultsClosed_ and not
    // reported; any other error is reported on stderr.
    resultsClosed_ = error == EPIPE;
    if (!resultsClosed_) {
        progress_.Clear();
        std::fprintf(stderr, "sonvera-convert: cannot write the results, stopping: %s\n", std::strerror(error));
    }
    // A failed write stops the run as Ctrl-C would, unless a stop is already under way.
    if (!stopRequested_) Stop();
}

void CommandLineConverter::ShowProgress() {
    // Does nothing outside the run; otherwise it shows the fraction done, the finished and total
    // counts and the estimated seconds left.
    if (!run_) return;
    const RunProgress &progress = run_->progress();
    progress_.Show({progress.Fraction(), progress.finishedCount(), progress.jobCount(), run_->SecondsLeft()});
    ArmRedraw();
}

void CommandLineConverter::RedrawProgress() {
    progress_.Redraw();
    ArmRedraw();
}

void CommandLineConverter::ArmRedraw() {
    // The timer is started only when ProgressLine has a pending state and the timer is idle; the
    // delay is rounded up to whole milliseconds, e.g. 2.3 ms becomes 3 ms, so it never fires
    // early.
    if (const auto delay = progress_.PendingDelay(); delay && !redraw_.isActive())
        redraw_.start(std::chrono::ceil<std::chrono::milliseconds>(*delay));
}

}  // namespace sonvera
