#include "CommandLineConverter.h"

#include <QEventLoop>
#include <filesystem>

#include "app/ComponentLibraries.h"
#include "conversion/FolderHelpers.h"
#include "jobs/AddingEngine.h"
#include "settings/FormatCheck.h"
#include "settings/OutputSettings.h"

namespace sonvera {
namespace {

std::string OneLine(std::string text) {
    for (char &c : text)
        if (c == '\n' || c == '\t') c = ' ';
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

CommandLineConverter::CommandLineConverter(ConvertArguments arguments, std::FILE *results, ProgressLine &progress)
    : arguments_(std::move(arguments)), results_(results), progress_(progress) {}

int CommandLineConverter::Run() {
    // A copy of the window's settings: nothing here is ever saved.
    OutputSettings settings;
    if (!arguments_.settingsPath.isEmpty()) settings.SetFilePath(arguments_.settingsPath.toStdString());
    settings.Load();
    std::optional<OutputFormat> format = arguments_.format;
    if (const OutputFormatInfo *saved = OutputFormatAt(settings.OutputFormatIndex); !format && saved)
        format = saved->format;
    if (arguments_.jobsAtOnce) settings.JobsAtOnce = *arguments_.jobsAtOnce;
    if (arguments_.keepFolderTree) settings.KeepFolderTree = *arguments_.keepFolderTree ? 1 : 0;
    outputFolder_ = arguments_.outputFolder.isEmpty() ? settings.OutputPath : arguments_.outputFolder.toStdString();
    if (outputFolder_.empty() || outputFolder_.back() != '/') outputFolder_ += '/';

    AudioComponents components;
    if (!CreateAudioComponents(components)) return 1;
    // Settings no encoder can produce are refused before any source is read.
    if (format) {
        const FormatCheck check = CheckFormat(*format, settings, *components.writer.get(), *components.lameEnc.get());
        if (!check.accepted()) {
            std::fprintf(stderr, "sonvera-convert: the %s settings cannot be converted: %s\n", InfoOf(*format).name,
                         check.refusal.c_str());
            return kRefusedSettings;
        }
    }
    JobList jobs;
    bool everySourceAdded = AddSources(jobs);
    if (stopRequested_) return 1;
    if (jobs.Count() == 0) {
        if (everySourceAdded) std::fputs("sonvera-convert: nothing to convert\n", stderr);
        return 1;
    }

    std::error_code folderError;
    std::filesystem::create_directories(outputFolder_, folderError);
    if (!FolderExists(outputFolder_)) {
        std::fprintf(stderr, "sonvera-convert: cannot create the output folder %s: %s\n", outputFolder_.c_str(),
                     folderError.message().c_str());
        return 1;
    }

    RunController run(jobs);
    run_ = &run;
    QObject::connect(&run, &RunController::jobFinished, &run, [&](const JobResult &result) {
        const int index = jobs.IndexOfId(result.id);
        const std::string source = index >= 0 ? jobs.At(index)->sourcePath : std::string();
        const bool converted = result.outcome == JobOutcome::Converted;
        PrintResult(OutcomeText(result.outcome), source, converted ? result.outputPath : result.reason);
    });
    QObject::connect(&run, &RunController::progressChanged, &run, [&] { ShowProgress(); });
    QEventLoop loop;
    QObject::connect(&run, &RunController::runEnded, &loop, &QEventLoop::quit);
    if (!stopRequested_) {
        if (const auto refusal = run.Start({settings, format, outputFolder_})) {
            progress_.Clear();
            std::fprintf(stderr, "sonvera-convert: %s\n", refusal->message.c_str());
        }
    }
    if (run.busy()) loop.exec();
    run_ = nullptr;
    progress_.Clear();

    bool everyJobOk = everySourceAdded;
    for (int i = 0; i < jobs.Count(); ++i) {
        const ConvertJob &job = *jobs.At(i);
        const std::optional<JobOutcome> outcome = run.progress().OutcomeOf(job.id);
        if (outcome == JobOutcome::Converted) continue;
        everyJobOk = false;
        // Jobs that never started: the run was stopped, or refused to begin.
        if (!outcome) PrintResult("--", job.sourcePath, stopRequested_ ? "Stopped before it started" : "Not converted");
    }
    return everyJobOk ? 0 : 1;
}

void CommandLineConverter::RequestStop() {
    if (stopRequested_) return;
    stopRequested_ = true;
    if (adding_) adding_->Cancel();
    if (run_) run_->Stop();
    progress_.Clear();
    std::fputs("sonvera-convert: stopping: the running jobs end after their current block\n", stderr);
}

bool CommandLineConverter::AddSources(JobList &jobs) {
    // Folders are walked; a file named on its own is tried whatever its type.
    std::vector<AddPath> paths;
    for (const QString &path : arguments_.paths) {
        const std::string name = path.toStdString();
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
            PrintResult("X", failure.path, failure.reason);
        }
    });
    adding_ = &engine;
    // The outputs of an earlier run in a converted folder are no sources.
    if (!stopRequested_) engine.AddAndWait(std::move(paths), outputFolder_);
    adding_ = nullptr;
    return everyOneAdded;
}

void CommandLineConverter::PrintResult(const std::string &status, const std::string &source,
                                       const std::string &detail) {
    progress_.Clear();
    std::fprintf(results_, "%s\t%s\t%s\n", status.c_str(), source.c_str(), OneLine(detail).c_str());
    std::fflush(results_);
}

void CommandLineConverter::ShowProgress() {
    if (run_) progress_.Show(*run_);
}

}  // namespace sonvera
