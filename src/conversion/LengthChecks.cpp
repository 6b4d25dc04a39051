/*
 * Builds the margin, reasons and empty-output checks that tell a cut-off or audio-less source from
 * a whole one, formatting frame counts as durations at the source's rate.
 */
#include "LengthChecks.h"

#include <algorithm>

#include "jobs/JobFormat.h"

namespace sonvera {
namespace {

// A rate of zero or less divides by 1, so the duration never comes from a division by zero.
std::string TimeOf(std::int64_t frames, int sampleRate) {
    return FormatDuration(static_cast<double>(frames) / (sampleRate > 0 ? sampleRate : 1));
}

std::string Kept(const std::string &path) {
    return path.empty() ? std::string() : "; what could be read is kept in \"" + path + "\"";
}

}  // namespace

// The larger of half a second and 1 % wins, in integer frames: at 44100 Hz, 3,000,000 announced
// frames give max(22050, 30000) = 30000.
std::int64_t CutOffMargin(std::int64_t announcedFrames, int sampleRate) {
    return std::max<std::int64_t>(sampleRate / 2, announcedFrames / 100);
}

std::string CutOffReason(std::int64_t readFrames, std::int64_t announcedFrames, int sampleRate,
                         const std::string &keptPath) {
    return "The source ends at " + TimeOf(readFrames, sampleRate) + " of the " + TimeOf(announcedFrames, sampleRate) +
           " its header announces" + Kept(keptPath);
}

std::string MissingEndReason(std::int64_t readFrames, int sampleRate, const std::string &keptPath) {
    return "The source ends at " + TimeOf(readFrames, sampleRate) + ", before the end of its stream" + Kept(keptPath);
}

bool OutputCanBeEmpty(OutputFormat format) { return InfoOf(format).canBeEmpty; }

std::string EmptyOutputRefusal(OutputFormat format) {
    return std::string("The source holds no audio, and ") + InfoOf(format).name + " files cannot be empty";
}

}  // namespace sonvera
