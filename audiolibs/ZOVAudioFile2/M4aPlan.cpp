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
    const OutputParameters &p = request.parameters;
    const int sampleRate = p.Value("M4aFrequency");
    const int channels = p.Value("M4aChannels");
    const int bitrate = p.Value("M4aBitrate");
    const int aacQuality = p.Value("M4aQualityEnabled") == 1 ? p.Value("M4aQuality") : -1;
    plan.encoderName = "aac";
    plan.muxerName = "ipod";
    plan.sampleRate = sampleRate;
    plan.channels = channels;
    // Players start before the whole file has arrived only when the index comes first.
    // The edit list that trims AAC's priming and padding is counted in the
    // movie's time scale; FFmpeg's default of milliseconds cuts up to a
    // millisecond off the end. Counted in samples, the end is exact.
    plan.muxerOptions = {{"movflags", "+faststart"}, {"movie_timescale", std::to_string(sampleRate)}};
    // Decoders that apply only the start of the edit list play the padding
    // too, a gap between the tracks of a live album; some players take the
    // counts from the iTunes item instead.
    plan.gaplessItem = true;
    const bool qualityMode = aacQuality != -1;
    plan.description = RateText(sampleRate) + ", " + ChannelsText(channels) + ", ";
    if (qualityMode) {
        plan.description += "VBR quality " + std::to_string(aacQuality);
        // Quality 1 to 10 is FFmpeg's scale of 0.2 to 2.
        plan.encoderOptions = {{"flags", "+qscale"}, {"global_quality", std::to_string(aacQuality * FF_QP2LAMBDA / 5)}};
    } else {
        plan.description += std::to_string(bitrate) + " kbps";
        plan.bitRate = bitrate * 1000LL;
    }

    if (channels != 1 && channels != 2)
        plan.unsupported = "M4A output has 1 or 2 channels";
    else if (!Contains(kAacRates, sampleRate))
        plan.unsupported = "AAC has no " + RateText(sampleRate) + " sample rate";
    else if (qualityMode && (aacQuality < 1 || aacQuality > 10))
        plan.unsupported = "quality " + std::to_string(aacQuality) + " is outside 1\u201310";
    else if (!qualityMode && (bitrate < 8 || bitrate > 320))
        plan.unsupported = std::to_string(bitrate) + " kbps is outside 8\u2013320 kbps";
}

}  // namespace sonvera::planparts
