#include "PlanParts.h"

namespace sonvera::planparts {

void PlanFlac(const OutputRequest &request, OutputPlan &plan) {
    plan.encoderName = "flac";
    plan.muxerName = "flac";
    plan.sampleRate = request.sampleRate;
    plan.channels = request.channels;
    plan.bitsPerSample = request.bitsPerSample;
    plan.encoderOptions = {{"compression_level", std::to_string(request.compressionLevel)}};
    plan.description = RateText(request.sampleRate) + ", " + ChannelsText(request.channels) + ", " +
                       std::to_string(request.bitsPerSample) + " bit, compression level " +
                       std::to_string(request.compressionLevel);

    if (request.channels < 1 || request.channels > 8)
        plan.unsupported = "FLAC has 1 to 8 channels";
    else if (request.bitsPerSample != 16 && request.bitsPerSample != 24)
        plan.unsupported = "FLAC is written with 16 or 24 bits per sample";
    else if (request.compressionLevel < 0 || request.compressionLevel > 8)
        plan.unsupported = "compression level " + std::to_string(request.compressionLevel) + " is outside 0\u20138";
    else if (request.sampleRate < 1 || request.sampleRate > 655350)
        plan.unsupported = RateText(request.sampleRate) + " is not a FLAC sample rate";
}

}  // namespace sonvera::planparts
