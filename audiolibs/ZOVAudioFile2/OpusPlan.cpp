/*
 * Plans Opus output through FFmpeg's libopus encoder and opus muxer. The rate is always 48000 Hz,
 * whatever the request holds. OpusMode 0 to 2 indexes two parallel arrays, one for the encoder's
 * vbr option and one for the description, and encoder options are set only for those modes.
 */
#include "PlanParts.h"

namespace sonvera::planparts {

namespace {

constexpr int kOpusRate = 48000;  // what every Opus decoder gives; other rates are converted

// Both arrays use the same order: 0 is VBR, 1 constrained VBR, 2 CBR.
const char *const kModeOption[] = {"on", "constrained", "off"};
const char *const kModeText[] = {"VBR", "constrained VBR", "CBR"};

}  // namespace

void PlanOpus(const OutputRequest &request, OutputPlan &plan) {
    const OutputParameters &p = request.parameters;
    const int channels = p.Value("OpusChannels");
    const int bitrate = p.Value("OpusBitrate");
    const int opusMode = p.Value("OpusMode");
    const int complexity = p.Value("OpusComplexity");
    plan.encoderName = "libopus";
    plan.muxerName = "opus";
    plan.sampleRate = kOpusRate;
    plan.channels = channels;
    plan.bitRate = bitrate * 1000LL;
    // This guards the array lookups; an unknown mode is only named in the description and then
    // refused.
    const bool knownMode = opusMode >= 0 && opusMode <= 2;
    plan.description = RateText(kOpusRate) + ", " + ChannelsText(channels) + ", " + std::to_string(bitrate) + " kbps " +
                       (knownMode ? kModeText[opusMode] : "mode " + std::to_string(opusMode)) + ", complexity " +
                       std::to_string(complexity);
    if (knownMode)
        plan.encoderOptions = {{"vbr", kModeOption[opusMode]}, {"compression_level", std::to_string(complexity)}};

    // Stereo's cap of 512 kbps is above the 510 already checked, so only mono can fail the last
    // check, as 300 kbps mono does.
    if (channels != 1 && channels != 2)
        plan.unsupported = "Opus output has 1 or 2 channels";
    else if (!knownMode)
        plan.unsupported = "Opus mode " + std::to_string(opusMode) + " is not one of 0\u20132";
    else if (complexity < 0 || complexity > 10)
        plan.unsupported = "complexity " + std::to_string(complexity) + " is outside 0\u201310";
    else if (bitrate < 6 || bitrate > 510)
        plan.unsupported = std::to_string(bitrate) + " kbps is outside Opus's 6\u2013510 kbps";
    // The encoder takes at most 256 kbps per channel.
    else if (bitrate > 256 * channels)
        plan.unsupported = "Opus takes at most 256 kbps in mono";
}

}  // namespace sonvera::planparts
