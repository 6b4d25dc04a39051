#include "LengthChecks.h"

#include <algorithm>

#include "jobs/JobFormat.h"

namespace sonvera {

std::int64_t CutOffMargin(std::int64_t announcedFrames, int sampleRate) {
    return std::max<std::int64_t>(sampleRate / 2, announcedFrames / 100);
}

std::string CutOffReason(std::int64_t readFrames, std::int64_t announcedFrames, int sampleRate) {
    const double rate = sampleRate > 0 ? sampleRate : 1;
    return "The source ends at " + FormatDuration(static_cast<double>(readFrames) / rate) + " of the " +
           FormatDuration(static_cast<double>(announcedFrames) / rate) + " its header announces";
}

}  // namespace sonvera
