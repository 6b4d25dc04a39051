#include "PlanParts.h"

namespace sonvera::planparts {

namespace {

constexpr int kOpusRate = 48000;  // what every Opus decoder gives; other rates are converted

const char *const kModeOption[] = {"on", "constrained", "off"};
const char *const kModeText[] = {"VBR", "constrained VBR", "CBR"};

}  // namespace

void PlanOpus(const OutputRequest &request, OutputPlan &plan) {
    plan.encoderName = "libopus";
    plan.muxerName = "opus";
    plan.sampleRate = kOpusRate;
    plan.channels = request.channels;
    plan.bitRate = request.bitrate * 1000LL;
    const bool knownMode = request.opusMode >= 0 && request.opusMode <= 2;
    plan.description = RateText(kOpusRate) + ", " + ChannelsText(request.channels) + ", " +
                       std::to_string(request.bitrate) + " kbps " +
                       (knownMode ? kModeText[request.opusMode] : "mode " + std::to_string(request.opusMode)) +
                       ", complexity " + std::to_string(request.complexity);
    if (knownMode)
        plan.encoderOptions = {{"vbr", kModeOption[request.opusMode]},
                               {"compression_level", std::to_string(request.complexity)}};

    if (request.channels != 1 && request.channels != 2)
        plan.unsupported = "Opus output has 1 or 2 channels";
    else if (!knownMode)
        plan.unsupported = "Opus mode " + std::to_string(request.opusMode) + " is not one of 0\u20132";
    else if (request.complexity < 0 || request.complexity > 10)
        plan.unsupported = "complexity " + std::to_string(request.complexity) + " is outside 0\u201310";
    else if (request.bitrate < 6 || request.bitrate > 510)
        plan.unsupported = std::to_string(request.bitrate) + " kbps is outside Opus's 6\u2013510 kbps";
    // The encoder takes at most 256 kbps per channel.
    else if (request.bitrate > 256 * request.channels)
        plan.unsupported = "Opus takes at most 256 kbps in mono";
}

}  // namespace sonvera::planparts
