/*
 * Runs the checks a conversion needs, then hands the checked rows of the job list to the engine
 * and keeps those rows up to date from the engine's reports. Start is the only way in: it refuses
 * with a user-facing message or builds a RunRequest, resets the progress record and starts the
 * engine. The engine's signals come back through the On* slots. Each slot first updates the row
 * found by job id and the RunProgress record, then re-emits the signal and emits progressChanged,
 * so listeners always read state that already holds the report.
 */
#include "RunController.h"

#include "FolderHelpers.h"
#include "NamingPattern.h"
#include "OutputNaming.h"
#include "components/ComponentRegistry.h"
#include "jobs/JobFormat.h"
#include "settings/FormatCheck.h"

namespace sonvera {
namespace {

const char *const kFolderFailedMessage =
    "Create output directory failed!\nPlease change output directory with clicking the Change button! ";
const char *const kNoFormatMessage = "Please choose an output format first!";
const char *const kBusyMessage = "A conversion is still running.";

}  // namespace

// runEnded is forwarded as it is; the three job reports go through slots that update the list and
// progress_ first.
RunController::RunController(JobList &jobs, QObject *parent) : QObject(parent), jobs_(jobs) {
    connect(&engine_, &ConversionEngine::jobStarted, this, &RunController::OnJobStarted);
    connect(&engine_, &ConversionEngine::jobProgress, this, &RunController::OnJobProgress);
    connect(&engine_, &ConversionEngine::jobFinished, this, &RunController::OnJobFinished);
    connect(&engine_, &ConversionEngine::runEnded, this, &RunController::runEnded);
}

// An existing folder is accepted without any attempt to create it.
std::optional<RunRefusal> RunController::OutputFolderRefusal(const std::string &folder) {
    if (FolderExists(folder) || CreateFolderPath(folder)) return std::nullopt;
    return RunRefusal{RunRefusal::Reason::OutputFolder, kFolderFailedMessage};
}

std::optional<RunRefusal> RunController::Start(const RunOrder &order) {
    // Only the value 1 counts as beside the source; any other value sends outputs to the output
    // folder.
    const bool besideSources = order.settings.OutputBesideSource == 1;
    // Beside their sources, outputs need no output folder.
    if (!besideSources)
        if (auto refusal = OutputFolderRefusal(order.outputFolder)) return refusal;
    if (busy()) return RunRefusal{RunRefusal::Reason::Busy, kBusyMessage};
    if (!order.format) return RunRefusal{RunRefusal::Reason::NoFormat, kNoFormatMessage};
    if (auto refusal = FormatRefusal(*order.format, order.settings)) return refusal;
    // The pattern is checked only when OutputFileNameIndex is nonzero and the rename rule is
    // kPatternRenameRule; otherwise an unusable pattern does not stop a run.
    if (order.settings.OutputFileNameIndex != 0 && order.settings.RenameOutputFileIndex == kPatternRenameRule)
        if (auto problem = NamingPatternProblem(order.settings.NamingPattern))
            return RunRefusal{RunRefusal::Reason::NamingPattern, "The naming pattern cannot name outputs: " + *problem};
    // Rows are reset one by one while being checked, so rows reset before an untitled job is found
    // stay at "--" even though that refusal ends the start.
    for (int i = 0; i < jobs_.Count(); ++i) {
        if (!jobs_.At(i)->checked) continue;
        if (auto untitled = UntitledForRename(EngineJobOf(*jobs_.At(i)), order.settings))
            return RunRefusal{RunRefusal::Reason::UntitledJob, std::move(*untitled)};
        jobs_.At(i)->statusReason.clear();
        jobs_.SetStatusText(i, "--");
    }

    RunRequest request;
    request.settings = order.settings;
    request.format = *order.format;
    request.outputFolder = order.outputFolder;
    request.jobsAtOnce = JobsAtOnceInEffect(order.settings.JobsAtOnce);
    for (int i = 0; i < jobs_.Count(); ++i)
        if (jobs_.At(i)->checked) request.jobs.push_back(EngineJobOf(*jobs_.At(i)));

    emit runStarted();
    // progress_ must hold the run's job ids before the engine reports anything, since RunProgress
    // ignores reports for ids it does not know.
    progress_.Start(request.jobs);
    started_ = std::chrono::steady_clock::now();
    // What "Open Folder" shows: beside the sources, the first one's folder.
    outputFolder_ = order.outputFolder;
    if (besideSources && !request.jobs.empty()) {
        // Only OutputBesideSource is passed on, so no other setting of the order affects the
        // folder worked out for the first job.
        OutputSettings beside;
        beside.OutputBesideSource = 1;
        outputFolder_ = OutputFolderFor(request.jobs.front(), order.outputFolder, beside);
    }
    engine_.Start(std::move(request));
    return std::nullopt;
}

void RunController::Stop() {
    // A call while stopping or idle does nothing, so the engine is asked to stop at most once per
    // run.
    if (running()) engine_.Stop();  // noticed by each job after its current block
}

double RunController::ElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

std::string RunController::ProgressText() const {
    // Once a stop is requested, the time left is no longer shown because the remaining jobs will
    // not run.
    if (engine_.state() == ConversionEngine::State::Stopping) return "Stopping\u2026";
    return progress_.ProgressText(ElapsedSeconds());
}

std::optional<RunRefusal> RunController::FormatRefusal(OutputFormat format, const OutputSettings &settings) {
    FormatCheck check;
    try {
        // Instances of the classes the jobs will use, so that they answer as a job's writer would.
        const ComponentClasses &classes = engine_.componentClasses();
        const auto writer = CreateInstance<AudioFile2>(classes.writer);
        const auto lameEnc = CreateInstance<AudioFile2LameEnc>(classes.lameEnc);
        check = CheckFormat(format, settings, *writer.get(), *lameEnc.get());
    } catch (const ComponentError &) {
        return std::nullopt;  // components that cannot be made fail each job with the reason
    }
    if (check.accepted()) return std::nullopt;
    return RunRefusal{RunRefusal::Reason::FormatSettings, std::string("The ") + InfoOf(format).name +
                                                              " settings cannot be converted: " + check.refusal +
                                                              ".\nPlease change them with the Setting... button."};
}

// A report for an id that is no longer in the list still reaches listeners; only the row update is
// skipped.
void RunController::OnJobStarted(std::uint64_t id) {
    const int index = jobs_.IndexOfId(id);
    if (index >= 0) jobs_.ShowProgress(index);
    emit jobStarted(id);
    emit progressChanged();
}

void RunController::OnJobProgress(std::uint64_t id, int percent) {
    // progress_ takes the report before progressChanged is emitted, so listeners read the new
    // fraction.
    progress_.JobProgress(id, percent);
    const int index = jobs_.IndexOfId(id);
    if (index >= 0) jobs_.SetProgressPercent(index, percent);
    emit jobProgress(id, percent);
    emit progressChanged();
}

void RunController::OnJobFinished(const JobResult &result) {
    progress_.JobFinished(result);
    const int index = jobs_.IndexOfId(result.id);
    if (index >= 0) {
        jobs_.HideProgress(index);
        // The row is unchecked so that the next Start, which takes only checked rows, does not
        // convert it again.
        jobs_.SetChecked(index, false);
        jobs_.At(index)->statusReason = result.reason;
        jobs_.SetStatusText(index, OutcomeText(result.outcome));
        // A negative length means the source was not measured, so the row keeps its earlier
        // duration. For example, 83500 ms becomes 83.5 seconds for FormatDuration.
        if (result.sourceLengthMs >= 0) {
            jobs_.At(index)->durationMs = result.sourceLengthMs;
            jobs_.SetDurationText(index, FormatDuration(result.sourceLengthMs / 1000.0));
        }
    }
    emit jobFinished(result);
    emit progressChanged();
}

}  // namespace sonvera
