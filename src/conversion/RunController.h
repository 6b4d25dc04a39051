#pragma once

#include <QObject>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "ConversionEngine.h"
#include "RunProgress.h"
#include "components/OutputFormats.h"
#include "jobs/JobList.h"
#include "settings/OutputSettings.h"

namespace sonvera {

// What starting a run asks for.
struct RunOrder {
    OutputSettings settings;
    std::optional<OutputFormat> format;  // none when no format is chosen
    std::string outputFolder;            // ends in '/'
};

// Why a run did not start, in the words the user is shown.
struct RunRefusal {
    enum class Reason { OutputFolder, NoFormat, FormatSettings, NamingPattern, UntitledJob, Busy };
    Reason reason;
    std::string message;
};

// One conversion run over the checked jobs of a job list: checks what a run
// needs, hands the jobs to the engine, keeps the list's rows up to date as
// the engine reports and follows the run's progress. The window,
// sonvera-convert and the bench read everything they show from here.
class RunController : public QObject {
    Q_OBJECT
public:
    explicit RunController(JobList &jobs, QObject *parent = nullptr);

    // Checks, in this order, the output folder (made when missing), that a
    // format is chosen, that the writer accepts its settings and, when names
    // come from tags, that every checked job has a title; each checked job's
    // status goes back to "--" as it passes. Then converts the checked jobs.
    // The refusal when the run did not start.
    std::optional<RunRefusal> Start(const RunOrder &order);
    // A running run stops after the current block of each job; its end is reported as usual.
    void Stop();

    // Started and not asked to stop.
    bool running() const { return engine_.state() == ConversionEngine::State::Running; }
    // From a start until the run has completely ended, stop or not.
    bool busy() const { return !engine_.idle(); }

    // The last run's progress, its time so far and the time its rest will take (-1 until known).
    const RunProgress &progress() const { return progress_; }
    double ElapsedSeconds() const;
    double SecondsLeft() const { return progress_.SecondsLeft(ElapsedSeconds()); }
    // "3 of 12 · 01:23 left" while running, "Stopping…" once asked to stop.
    std::string ProgressText() const;
    // "11 converted, 1 failed" once a run has ended.
    std::string SummaryText(int failedBefore = 0) const { return progress_.SummaryText(failedBefore); }
    // Where the last run put its outputs.
    const std::string &outputFolder() const { return outputFolder_; }

    ConversionEngine &engine() { return engine_; }

    // The refusal of an output folder that neither exists nor can be made; none when it is there.
    static std::optional<RunRefusal> OutputFolderRefusal(const std::string &folder);

signals:
    // The checks have passed; the jobs start next.
    void runStarted();
    // The job list's row is updated before each of the three.
    void jobStarted(std::uint64_t id);
    void jobProgress(std::uint64_t id, int percent);
    void jobFinished(const sonvera::JobResult &result);
    // After each job report, once progress() has taken it in.
    void progressChanged();
    // The engine is idle again.
    void runEnded();

private:
    std::optional<RunRefusal> FormatRefusal(OutputFormat format, const OutputSettings &settings);
    void OnJobStarted(std::uint64_t id);
    void OnJobProgress(std::uint64_t id, int percent);
    void OnJobFinished(const JobResult &result);

    JobList &jobs_;
    ConversionEngine engine_;
    RunProgress progress_;
    std::chrono::steady_clock::time_point started_;
    std::string outputFolder_;
};

}  // namespace sonvera
