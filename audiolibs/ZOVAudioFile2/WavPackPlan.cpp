/*
 * Fills a WavPack plan from the request's named parameters and records in plan.unsupported the
 * first check that fails.
 */
#include "PlanParts.h"

namespace sonvera::planparts {

void PlanWavPack(const OutputRequest &request, OutputPlan &plan) {
    const OutputParameters &p = request.parameters;
    const int level = p.Value("WvCompression");
    plan.encoderName = "wavpack";
    plan.muxerName = "wv";
    plan.sampleRate = p.Value("WvFrequency");
    plan.channels = p.Value("WvChannels");
    plan.bitsPerSample = p.Value("WvBitsPerSample");
    plan.encoderOptions = {{"compression_level", std::to_string(level)}};
    // Built before the checks, so even a refused plan describes what was asked for.
    plan.description = RateText(plan.sampleRate) + ", " + ChannelsText(plan.channels) + ", " +
                       std::to_string(plan.bitsPerSample) + " bit, compression level " + std::to_string(level);

    // The checks run in this order and only the first failing reason is kept; levels outside 0 to
    // 8 are refused rather than clamped.
    if (plan.bitsPerSample != 16 && plan.bitsPerSample != 24)
        plan.unsupported = "WavPack is written with 16 or 24 bits per sample";
    else if (plan.channels != 1 && plan.channels != 2)
        plan.unsupported = "WavPack output has 1 or 2 channels";
    else if (level < 0 || level > 8)
        plan.unsupported = "compression level " + std::to_string(level) + " is outside 0\u20138";
    else if (plan.sampleRate < 1000 || plan.sampleRate > 384000)
        plan.unsupported = RateText(plan.sampleRate) + " is not a usable sample rate";
}

}  // namespace sonvera::planparts
