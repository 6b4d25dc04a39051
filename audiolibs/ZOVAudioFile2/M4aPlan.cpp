#include "PlanParts.h"

extern "C" {
#include <libavutil/avutil.h>
}

namespace sonvera::planparts {

namespace {

// The sampling rates AAC has a code for.
const std::vector<int> kAacRates = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000, 64000, 88200, 96000};

}  // namespace

void PlanM4a(const OutputRequest &request, OutputPlan &plan) {
    plan.encoderName = "aac";
    plan.muxerName = "ipod";
    plan.sampleRate = request.sampleRate;
    plan.channels = request.channels;
    // Players start before the whole file has arrived only when the index comes first.
    // The edit list that trims AAC's priming and padding is counted in the
    // movie's time scale; FFmpeg's default of milliseconds cuts up to a
    // millisecond off the end. Counted in samples, the end is exact.
    plan.muxerOptions = {{"movflags", "+faststart"}, {"movie_timescale", std::to_string(request.sampleRate)}};
    const bool qualityMode = request.aacQuality != -1;
    plan.description = RateText(request.sampleRate) + ", " + ChannelsText(request.channels) + ", ";
    if (qualityMode) {
        plan.description += "VBR quality " + std::to_string(request.aacQuality);
        // Quality 1 to 10 is FFmpeg's scale of 0.2 to 2.
        plan.encoderOptions = {{"flags", "+qscale"},
                               {"global_quality", std::to_string(request.aacQuality * FF_QP2LAMBDA / 5)}};
    } else {
        plan.description += std::to_string(request.bitrate) + " kbps";
        plan.bitRate = request.bitrate * 1000LL;
    }

    if (request.channels != 1 && request.channels != 2)
        plan.unsupported = "M4A output has 1 or 2 channels";
    else if (!Contains(kAacRates, request.sampleRate))
        plan.unsupported = "AAC has no " + RateText(request.sampleRate) + " sample rate";
    else if (qualityMode && (request.aacQuality < 1 || request.aacQuality > 10))
        plan.unsupported = "quality " + std::to_string(request.aacQuality) + " is outside 1\u201310";
    else if (!qualityMode && (request.bitrate < 8 || request.bitrate > 320))
        plan.unsupported = std::to_string(request.bitrate) + " kbps is outside 8\u2013320 kbps";
}

}  // namespace sonvera::planparts
