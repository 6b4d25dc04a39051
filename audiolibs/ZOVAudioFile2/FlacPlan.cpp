/*
 * Turns the request's four FLAC parameters into a plan for FFmpeg's flac encoder and muxer, with
 * the compression level passed as an encoder option. The description is built before any check, so
 * a refused request still has one.
 */
#include "PlanParts.h"

namespace sonvera::planparts {

void PlanFlac(const OutputRequest &request, OutputPlan &plan) {
    const OutputParameters &p = request.parameters;
    const int sampleRate = p.Value("FlacFrequency");
    const int channels = p.Value("FlacChannels");
    const int bitsPerSample = p.Value("FlacBitsPerSample");
    const int compressionLevel = p.Value("FlacCompression");
    plan.encoderName = "flac";
    plan.muxerName = "flac";
    plan.sampleRate = sampleRate;
    plan.channels = channels;
    plan.bitsPerSample = bitsPerSample;
    plan.encoderOptions = {{"compression_level", std::to_string(compressionLevel)}};
    plan.description = RateText(sampleRate) + ", " + ChannelsText(channels) + ", " + std::to_string(bitsPerSample) +
                       " bit, compression level " + std::to_string(compressionLevel);

    // Checks run in this order and only the first failure is recorded: 3 channels at 32 bits, for
    // example, is refused for its bit depth, and no later check runs.
    if (channels < 1 || channels > 8)
        plan.unsupported = "FLAC has 1 to 8 channels";
    else if (bitsPerSample != 16 && bitsPerSample != 24)
        plan.unsupported = "FLAC is written with 16 or 24 bits per sample";
    else if (compressionLevel < 0 || compressionLevel > 8)
        plan.unsupported = "compression level " + std::to_string(compressionLevel) + " is outside 0\u20138";
    else if (sampleRate < 1 || sampleRate > 655350)
        plan.unsupported = RateText(sampleRate) + " is not a FLAC sample rate";
}

}  // namespace sonvera::planparts
