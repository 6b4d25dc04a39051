#pragma once

#include <chrono>
#include <string>

#include "ConversionEngine.h"
#include "ConversionHost.h"
#include "RunProgress.h"
#include "jobs/JobList.h"
#include "settings/OutputSettings.h"

namespace sonvera {

// The window's side of a conversion: Convert checks what a run needs, hands
// the checked jobs to the engine and shows what the engine reports in the job
// list. The window's thread only starts, stops and shows; the engine's
// workers do the audio.
class ConversionRun {
public:
    ConversionRun(JobList &jobs, OutputSettings &settings, ConversionHost &host);

    // The handler of the Convert/Stop button.
    void OnConvert();
    // Asks the run to stop (closing the window does); its end is reported as usual.
    void RequestStop();

    // From the start of a run until it has completely ended, stop or not.
    bool busy() const { return !engine_.idle(); }
    ConversionEngine &engine() { return engine_; }
    // The last run's progress, and the time since it started.
    const RunProgress &progress() const { return progress_; }
    double ElapsedSeconds() const;

private:
    // Whether a job's writer can produce the format's settings; a refusal is shown.
    bool FormatAccepted(int formatItem);
    void OnJobStarted(std::uint64_t id);
    void OnJobProgress(std::uint64_t id, int percent);
    void OnJobFinished(const JobResult &result);
    void OnRunEnded();
    void ShowProgress();

    JobList &jobs_;
    OutputSettings &settings_;
    ConversionHost &host_;
    ConversionEngine engine_;
    RunProgress progress_;
    std::chrono::steady_clock::time_point started_;
    std::string outputFolder_;
};

}  // namespace sonvera
