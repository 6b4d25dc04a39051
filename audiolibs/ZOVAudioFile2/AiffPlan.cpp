/*
 * Fills an output plan for AIFF from the request's Aiff parameters. A setting of 24 bits gives
 * big-endian 24-bit PCM, and any other value gives 16-bit. Unusable settings are recorded in the
 * plan's unsupported text rather than thrown, and the first check that fails sets that text.
 */
#include "PlanParts.h"

namespace sonvera::planparts {

void PlanAiff(const OutputRequest &request, OutputPlan &plan) {
    const OutputParameters &p = request.parameters;
    const int bits = p.Value("AiffBitsPerSample");
    plan.muxerName = "aiff";
    plan.sampleRate = p.Value("AiffFrequency");
    plan.channels = p.Value("AiffChannels");
    plan.encoderName = bits == 24 ? "pcm_s24be" : "pcm_s16be";
    plan.description =
        RateText(plan.sampleRate) + ", " + ChannelsText(plan.channels) + ", " + std::to_string(bits) + " bit PCM";

    if (bits != 16 && bits != 24)
        plan.unsupported = "AIFF is written with 16 or 24 bits per sample";
    else if (plan.channels != 1 && plan.channels != 2)
        plan.unsupported = "AIFF output has 1 or 2 channels";
    else if (plan.sampleRate < 1000 || plan.sampleRate > 384000)
        plan.unsupported = RateText(plan.sampleRate) + " is not a usable sample rate";
}

}  // namespace sonvera::planparts
