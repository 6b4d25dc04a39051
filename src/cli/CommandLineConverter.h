#pragma once

#include <QTimer>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

#include "ConvertArguments.h"
#include "ProgressLine.h"
#include "conversion/RunController.h"
#include "jobs/AddingEngine.h"
#include "jobs/JobList.h"

namespace sonvera {

// The run of sonvera-convert: adds the sources as the window would, converts
// them with the window's run controller, settings and naming, and prints one
// result line per job. A stop request (Ctrl-C) stops the run as the Stop
// button does; so does a reader that has closed the results.
class CommandLineConverter {
public:
    CommandLineConverter(ConvertArguments arguments, std::FILE *results, ProgressLine &progress);

    // The exit status: 0 when every job is "OK" or "SKIP", 1 otherwise, and
    // kRefusedSettings when the format's settings cannot be converted at all.
    int Run();
    static constexpr int kRefusedSettings = 2;
    void RequestStop();
    // The terminal was resized: the progress line follows.
    void RedrawProgress();
    // Nobody reads the results any more (EPIPE): the run was stopped for it.
    bool resultsClosed() const { return resultsClosed_; }

private:
    bool AddSources(JobList &jobs);
    // Jobs that renaming from tags cannot name fail alone, before the run:
    // each gets its line and stays out. Whether any job is left to run.
    bool LeaveOutUntitled(JobList &jobs, const OutputSettings &settings);
    void PrintResult(const std::string &status, const std::string &source, const std::string &detail);
    void Stop();
    void ShowProgress();
    // A state that had to wait is drawn once its time comes.
    void ArmRedraw();

    ConvertArguments arguments_;
    std::FILE *results_;
    // Results and progress share one screen: the line goes before each result.
    bool resultsOnTerminal_;
    ProgressLine &progress_;
    QTimer redraw_;
    std::string outputFolder_;
    bool besideSource_ = false;  // each output in its source's folder
    RunController *run_ = nullptr;
    AddingEngine *adding_ = nullptr;
    bool stopRequested_ = false;
    bool resultsLost_ = false;  // a result line could not be written
    bool resultsClosed_ = false;
    std::set<std::uint64_t> untitled_;  // jobs left out by LeaveOutUntitled
    int failedBeforeRun_ = 0;           // sources not added, or left out unnamed
};

}  // namespace sonvera
