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

    // Converts into the output name reserved for the job, creating its folder
    // when missing. The name stays reserved for the rest of the run.
    JobResult Run(const EngineJob &job, const std::string &reservedPath, const Progress &progress);

    // CreateOutput's format code for a format selector item, 0 for none.
    static int FormatCode(int formatItem);

private:
    JobResult Convert(const EngineJob &job, const std::string &reservedPath, const Progress &progress);
    // Exactly: within the format's padding either way. NoShorter: once the
    // tags are in, only a loss of audio counts (a length that a reader
    // estimates from the bitrate grows with the tags' room).
    enum class Measure { Exactly, NoShorter };
    // Why the finished output at `path` cannot be read or does not hold the
    // frames written to it (at the source's rate); empty when it does.
    std::string CheckOutput(const std::string &path, const std::string &shownPath, std::int64_t writtenFrames,
                            int sourceRate, Measure measure);

    const RunRequest &run_;
    const ComponentClasses &classes_;
    OutputReservations &names_;
    const std::atomic<bool> &stop_;
    AudioComponents components_;
};

}  // namespace sonvera
