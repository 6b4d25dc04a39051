#pragma once

#include <cstdio>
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
// button does.
class CommandLineConverter {
public:
    CommandLineConverter(ConvertArguments arguments, std::FILE *results, ProgressLine &progress);

    // The exit status: 0 when every job is "OK", 1 otherwise, and
    // kRefusedSettings when the format's settings cannot be converted at all.
    int Run();
    static constexpr int kRefusedSettings = 2;
    void RequestStop();

private:
    bool AddSources(JobList &jobs);
    void PrintResult(const std::string &status, const std::string &source, const std::string &detail);
    void ShowProgress();

    ConvertArguments arguments_;
    std::FILE *results_;
    ProgressLine &progress_;
    std::string outputFolder_;
    RunController *run_ = nullptr;
    AddingEngine *adding_ = nullptr;
    bool stopRequested_ = false;
};

}  // namespace sonvera
