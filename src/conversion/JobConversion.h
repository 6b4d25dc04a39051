#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "ConversionEngine.h"
#include "OutputNaming.h"
#include "components/AudioComponents.h"

namespace sonvera {

// Converts one job on the calling worker thread with component instances of
// its own: source to a hidden temporary one second of audio per block, then
// the tags; only then does the output get its name.
class JobConversion {
public:
    // Reports the percent done after a block that changed it.
    using Progress = std::function<void(int percent)>;

    JobConversion(const RunRequest &run, const ComponentClasses &classes, OutputReservations &names,
                  const std::atomic<bool> &stop);

    // Converts into the output name reserved for the job; the reservation
    // ends with the job.
    JobResult Run(const EngineJob &job, const std::string &reservedPath, const Progress &progress);

    // CreateOutput's format code for a format selector item, 0 for none.
    static int FormatCode(int formatItem);

private:
    JobResult Convert(const EngineJob &job, const std::string &reservedPath, const Progress &progress);

    const RunRequest &run_;
    const ComponentClasses &classes_;
    OutputReservations &names_;
    const std::atomic<bool> &stop_;
    AudioComponents components_;
};

}  // namespace sonvera
