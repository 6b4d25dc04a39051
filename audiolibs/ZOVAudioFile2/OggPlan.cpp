/*
 * Plans Vorbis output from the request. Quality mode applies when oggQuality is not -1; otherwise
 * a nominal bitrate is used. The minimum and maximum bounds are in kbps, with 0 meaning none. The
 * plan gets bits per second, -1 for a missing bound, and quality on a 0 to 1 scale, and the first
 * failed check is recorded as the reason.
 */
#include "PlanParts.h"

namespace sonvera::planparts {

namespace {

std::string VorbisQualityText(int quality) {
    // 500 reads as quality 5, 550 as 5.5: the usual Vorbis scale.
    const int tenths = quality / 10;
    // Hundredths are dropped: 555 gives 55 tenths and reads as 5.5.
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) text += "." + std::to_string(tenths % 10);
    return text;
}

}  // namespace

void PlanOgg(const OutputRequest &request, OutputPlan &plan) {
    plan.route = EncoderRoute::Vorbis;
    plan.sampleRate = request.sampleRate;
    plan.channels = request.channels;
    const int minimum = request.oggMinBitrate;
    const int maximum = request.oggMaxBitrate;
    const bool bounded = minimum > 0 || maximum > 0;
    const bool qualityMode = request.oggQuality != -1;

    plan.description = RateText(request.sampleRate) + ", " + ChannelsText(request.channels) + ", ";
    if (qualityMode)
        plan.description += "quality " + VorbisQualityText(request.oggQuality);
    else
        plan.description += std::to_string(request.bitrate) + " kbps nominal";
    // The description names only the bounds that are set.
    if (minimum > 0 && maximum > 0)
        plan.description += ", min " + std::to_string(minimum) + " max " + std::to_string(maximum) + " kbps";
    else if (minimum > 0)
        plan.description += ", min " + std::to_string(minimum) + " kbps";
    else if (maximum > 0)
        plan.description += ", max " + std::to_string(maximum) + " kbps";

    plan.vorbisMin = minimum > 0 ? minimum * 1000L : -1;
    plan.vorbisMax = maximum > 0 ? maximum * 1000L : -1;
    // Quality 500 becomes 0.5. In quality mode, vorbisNominal keeps whatever value the plan
    // already had.
    if (qualityMode)
        plan.vorbisQuality = static_cast<float>(request.oggQuality) / 1000.0f;
    else
        plan.vorbisNominal = request.bitrate * 1000L;

    // Bounds of 0 are unset, so the minimum-above-maximum check needs both bounds, and the nominal
    // bitrate is checked only against the bounds that are set: 128 kbps with a 96 kbps maximum is
    // refused.
    if (request.channels != 1 && request.channels != 2)
        plan.unsupported = "OGG output has 1 or 2 channels";
    else if (request.sampleRate < 1000 || request.sampleRate > 192000)
        plan.unsupported = RateText(request.sampleRate) + " is not a usable sample rate";
    else if (qualityMode && (request.oggQuality < 0 || request.oggQuality > 1000))
        plan.unsupported = "quality " + std::to_string(request.oggQuality) + " is outside 0\u20131000";
    else if (!qualityMode && request.bitrate <= 0)
        plan.unsupported = "no nominal bitrate";
    else if (minimum < 0 || maximum < 0)
        plan.unsupported = "negative bitrate bounds";
    else if (minimum > 0 && maximum > 0 && minimum > maximum)
        plan.unsupported = "the minimum bitrate " + std::to_string(minimum) + " kbps is above the maximum " +
                           std::to_string(maximum) + " kbps";
    else if (!qualityMode && bounded &&
             ((minimum > 0 && request.bitrate < minimum) || (maximum > 0 && request.bitrate > maximum)))
        plan.unsupported =
            "the nominal bitrate " + std::to_string(request.bitrate) + " kbps lies outside the minimum and maximum";
}

}  // namespace sonvera::planparts
