#pragma once

#include <string>

#include "ConversionHost.h"
#include "components/AudioComponents.h"
#include "jobs/JobList.h"
#include "settings/OutputSettings.h"

namespace sonvera {

// Converts every checked job, one second of audio per block, on the UI
// thread: between blocks the host pumps the window's events, which is how a
// click on "Stop" arrives.
class ConversionRun {
public:
    // `converting` is the window's lock-out flag: set while a run is in
    // progress and no stop has been requested.
    ConversionRun(JobList &jobs, AudioComponents &components, OutputSettings &settings, ConversionHost &host,
                  bool &converting);

    // The handler of the Convert/Stop button.
    void OnConvert();
    // Asks the run to stop after its current block (closing the window does).
    void RequestStop() { converting_ = false; }

    bool converting() const { return converting_; }
    // Set from the start of a run until it has completely ended.
    bool running() const { return running_; }

    // CreateOutput's format code for a format selector item, 0 for none.
    static int FormatCode(int formatItem);

private:
    enum class Outcome { Converted, Failed, Stopped };
    Outcome ConvertJobAt(int index, int formatItem);
    void FinishJob(int index, const std::string &status, const std::string &reason);
    void EndRun();

    JobList &jobs_;
    AudioComponents &components_;
    OutputSettings &settings_;
    ConversionHost &host_;
    bool &converting_;
    bool running_ = false;
};

}  // namespace sonvera
