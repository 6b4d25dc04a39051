/*
 * Drives a conversion from the window's side. OnConvert makes sure the output folder exists and
 * turns a press during a run into a stop. It checks the chosen format against the writer
 * components, resets the checked jobs' status and copies them into a RunRequest for the engine.
 * The engine's queued signals update RunProgress, the job list's rows and the host's progress
 * line. runEnded enables the controls again and shows the summary.
 */
#include "ConversionRun.h"

#include "FolderHelpers.h"
#include "JobConversion.h"
#include "OutputNaming.h"
#include "app/UserMessages.h"
#include "components/ComponentRegistry.h"
#include "components/OutputFormats.h"
#include "jobs/JobFormat.h"
#include "settings/FormatCheck.h"

namespace sonvera {
namespace {

const char *const kFolderFailedMessage =
    "Create output directory failed!\nPlease change output directory with clicking the Change button! ";
const char *const kNoFormatMessage = "Please choose an output format first!";

}  // namespace

ConversionRun::ConversionRun(JobList &jobs, OutputSettings &settings, ConversionHost &host)
    : jobs_(jobs), settings_(settings), host_(host) {
    // With the engine as context, each handler runs on the engine's thread and is disconnected
    // when the engine is destroyed.
    QObject::connect(&engine_, &ConversionEngine::jobStarted, &engine_, [this](std::uint64_t id) { OnJobStarted(id); });
    QObject::connect(&engine_, &ConversionEngine::jobProgress, &engine_,
                     [this](std::uint64_t id, int percent) { OnJobProgress(id, percent); });
    QObject::connect(&engine_, &ConversionEngine::jobFinished, &engine_,
                     [this](const JobResult &result) { OnJobFinished(result); });
    QObject::connect(&engine_, &ConversionEngine::runEnded, &engine_, [this] { OnRunEnded(); });
}

void ConversionRun::OnConvert() {
    const std::string folder = host_.OutputFolderText();
    // An existing folder is used as it is. Otherwise the whole path is created, and a failure ends
    // Convert with a message.
    if (!FolderExists(folder) && !CreateFolderPath(folder)) {
        userMessages().Show(kFolderFailedMessage, MessageIcon::Warning);
        return;
    }
    if (engine_.state() == ConversionEngine::State::Running) {
        RequestStop();
        return;
    }
    // The state is Stopping here: the previous run's workers are still ending, so the press is
    // ignored.
    if (busy()) return;  // a stop is pending: never start a run inside the run

    const int formatItem = host_.FormatSelectorItem();
    if (!OutputFormatAt(formatItem)) {
        userMessages().Show(kNoFormatMessage, MessageIcon::Warning);
        return;
    }
    // A refused format has already shown its own message.
    if (!FormatAccepted(formatItem)) return;
    for (int i = 0; i < jobs_.Count(); ++i) {
        if (!jobs_.At(i)->checked) continue;
        // A false result for any checked job ends Convert before the run starts. Jobs earlier in
        // the list keep the cleared status set in this loop.
        if (!CheckTitleForRename(*jobs_.At(i), settings_)) return;
        jobs_.At(i)->statusReason.clear();
        jobs_.SetStatusText(i, "--");
    }

    RunRequest request;
    request.settings = settings_;
    request.formatItem = formatItem;
    request.outputFolder = folder;
    request.jobsAtOnce = JobsAtOnceInEffect(settings_.JobsAtOnce);
    for (int i = 0; i < jobs_.Count(); ++i) {
        const ConvertJob &job = *jobs_.At(i);
        if (!job.checked) continue;
        // Only checked jobs go into the request, as copies, so the workers never read the job
        // list.
        request.jobs.push_back({job.id, job.sourcePath, job.tags, job.relativeFolder, job.durationMs});
    }

    host_.SetConvertButtonText("Stop");
    host_.SetControlsEnabled(false);
    host_.StopPreview();
    // Progress, start time and folder are set before Start, so they are ready when the first of
    // the run's signals is handled.
    progress_.Start(request.jobs);
    started_ = std::chrono::steady_clock::now();
    outputFolder_ = folder;
    engine_.Start(std::move(request));
    ShowProgress();
}

void ConversionRun::RequestStop() {
    if (engine_.state() != ConversionEngine::State::Running) return;
    engine_.Stop();  // noticed by each job after its current block
    host_.ShowRunProgress("Stopping\u2026");
}

double ConversionRun::ElapsedSeconds() const {
    // Seconds since the last run started, for example 83.5 for one minute and 23.5 seconds.
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

void ConversionRun::ShowProgress() {
    // While stopping, the "Stopping…" text that RequestStop showed stays instead of being replaced
    // by progress.
    if (engine_.state() != ConversionEngine::State::Running) return;
    host_.ShowRunProgress(progress_.ProgressText(ElapsedSeconds()));
}

bool ConversionRun::FormatAccepted(int formatItem) {
    // The selector's item is used as the OutputFormat value itself; OnConvert has already checked
    // it with OutputFormatAt.
    const auto format = static_cast<OutputFormat>(formatItem);
    FormatCheck check;
    try {
        // Instances of the classes the jobs will use, so that they answer as a job's writer would.
        const ComponentClasses &classes = engine_.componentClasses();
        // Instances are made from the engine's component classes, so classes a test installed are
        // the ones asked.
        const auto writer = CreateInstance<AudioFile2>(classes.writer);
        const auto lameEnc = CreateInstance<AudioFile2LameEnc>(classes.lameEnc);
        check = CheckFormat(format, settings_, *writer.get(), *lameEnc.get());
    } catch (const ComponentError &) {
        return true;  // components that cannot be made fail each job with the reason
    }
    if (check.accepted()) return true;
    userMessages().Show(std::string("The ") + InfoOf(format).name + " settings cannot be converted: " + check.refusal +
                            ".\nPlease change them with the Setting... button.",
                        MessageIcon::Warning);
    return false;
}

void ConversionRun::OnJobStarted(std::uint64_t id) {
    // A job no longer in the list has index -1. It touches no row, but the progress line is still
    // refreshed.
    const int index = jobs_.IndexOfId(id);
    if (index >= 0) jobs_.ShowProgress(index);
    ShowProgress();
}

void ConversionRun::OnJobProgress(std::uint64_t id, int percent) {
    progress_.JobProgress(id, percent);
    ShowProgress();
    const int index = jobs_.IndexOfId(id);
    if (index >= 0) jobs_.SetProgressPercent(index, percent);
}

void ConversionRun::OnJobFinished(const JobResult &result) {
    progress_.JobFinished(result);
    ShowProgress();
    // A result for a job no longer in the list still counts in progress_, but it touches no row.
    const int index = jobs_.IndexOfId(result.id);
    if (index < 0) return;
    jobs_.HideProgress(index);
    // The finished job is unchecked, so the next Convert leaves it out unless it is checked again.
    jobs_.SetChecked(index, false);
    jobs_.At(index)->statusReason = result.reason;
    jobs_.SetStatusText(index, result.status);
    // A negative length means the source's length is not known, so the duration shown before
    // stays. For example, 83500 ms is shown as FormatDuration(83.5).
    if (result.sourceLengthMs >= 0) {
        jobs_.At(index)->durationMs = result.sourceLengthMs;
        jobs_.SetDurationText(index, FormatDuration(result.sourceLengthMs / 1000.0));
    }
}

void ConversionRun::OnRunEnded() {
    host_.SetControlsEnabled(true);
    host_.RefreshCommandStates();
    host_.SetConvertButtonText("Convert");
    // The summary uses the folder saved at start, not the folder text as it may read now.
    host_.ShowRunSummary(progress_.SummaryText(), outputFolder_);
    host_.RunEnded();
}

}  // namespace sonvera
