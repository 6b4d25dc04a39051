/*
 * Plans MP3 and MP2 output and refuses what MPEG audio cannot carry. The sample rate picks the
 * MPEG version from a table, and that version's bitrate list then judges the bitrate. MP3 goes to
 * LAME with the request's settings, and MP2 goes to FFmpeg's mp2 encoder and muxer; both reserve
 * room for an ID3v2 tag. Checks run in order and only the first failure is recorded; the
 * description is built before they run.
 */
#include "PlanParts.h"

namespace sonvera::planparts {

namespace {

// One MPEG audio version with the sample rates and the bitrates a layer allows there.
struct MpegVersion {
    const char *name;
    std::vector<int> rates;
    std::vector<int> bitrates;
};

// Returns the first version that lists the rate. The rate lists do not overlap, so at most one
// matches, and the pointer stays valid because the tables are static.
const MpegVersion *FindVersion(const std::vector<MpegVersion> &versions, int rate) {
    for (const auto &version : versions)
        if (Contains(version.rates, rate)) return &version;
    return nullptr;
}

std::string BitrateRangeReason(int kbps, const MpegVersion &version, const char *layer) {
    return std::to_string(kbps) + " kbps is not an " + version.name + " " + layer + " bitrate (" +
           std::to_string(version.bitrates.front()) + "\u2013" + std::to_string(version.bitrates.back()) + " kbps at " +
           std::to_string(version.rates.front()) + "\u2013" + std::to_string(version.rates.back()) + " Hz)";
}

// Layer III as LAME writes it (MPEG-2.5 included).
const std::vector<MpegVersion> &Mp3Versions() {
    static const std::vector<MpegVersion> versions = {
        {"MPEG-1", {32000, 44100, 48000}, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {"MPEG-2", {16000, 22050, 24000}, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
        {"MPEG-2.5", {8000, 11025, 12000}, {8, 16, 24, 32, 40, 48, 56, 64}},
    };
    return versions;
}

// There is no MPEG-2.5 entry here, so 8000 to 12000 Hz find no version for MP2.
const std::vector<MpegVersion> &Mp2Versions() {
    static const std::vector<MpegVersion> versions = {
        {"MPEG-1", {32000, 44100, 48000}, {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}},
        {"MPEG-2", {16000, 22050, 24000}, {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    };
    return versions;
}

std::string Mp3ModeText(const LameSettings &s) {
    if (s.channels == 1) return "Mono";
    switch (s.channelMode) {
    case 1: return "Stereo";
    case 2: return "Joint Stereo";
    case 3: return "Forced Join Stereo";
    case 4: return "Dual Channel";
    // Modes outside 1 to 4 still get a text, so the description can name the mode that the checks
    // then refuse.
    default: return "channel mode " + std::to_string(s.channelMode);
    }
}

}  // namespace

void PlanMp3(const OutputRequest &request, OutputPlan &plan) {
    const LameSettings &s = request.mp3;
    plan.route = EncoderRoute::Lame;
    plan.reserveId3v2 = true;
    plan.mp3 = s;
    plan.sampleRate = s.sampleRate;
    plan.channels = s.channels;
    plan.description = RateText(s.sampleRate) + ", " + Mp3ModeText(s) + ", ";
    if (s.vbr())
        plan.description +=
            "VBR quality " + std::to_string(s.vbrQuality) + ", max " + std::to_string(s.maxBitrate) + " kbps";
    else
        plan.description += std::to_string(s.bitrate) + " kbps CBR";

    const MpegVersion *version = FindVersion(Mp3Versions(), s.sampleRate);
    // The channel mode is checked only in stereo, so a mono request passes whatever it holds. VBR
    // judges the maximum bitrate against the version's list and CBR judges the bitrate: 44100 Hz
    // at 144 kbps fails because MPEG-1 has no 144.
    if (s.channels != 1 && s.channels != 2)
        plan.unsupported = "MP3 has 1 or 2 channels";
    else if (s.channels == 2 && (s.channelMode < 1 || s.channelMode > 4))
        plan.unsupported = "channel mode " + std::to_string(s.channelMode) + " is not one of 1\u20134";
    else if (!version)
        plan.unsupported = "MP3 has no " + RateText(s.sampleRate) + " sample rate";
    else if (s.vbr() && s.vbrQuality > 9)
        plan.unsupported = "VBR quality " + std::to_string(s.vbrQuality) + " is outside 0\u20139";
    else if (s.vbr() && !Contains(version->bitrates, s.maxBitrate))
        plan.unsupported = BitrateRangeReason(s.maxBitrate, *version, "Layer III");
    else if (!s.vbr() && !Contains(version->bitrates, s.bitrate))
        plan.unsupported = BitrateRangeReason(s.bitrate, *version, "Layer III");
}

void PlanMp2(const OutputRequest &request, OutputPlan &plan) {
    plan.encoderName = "mp2";
    plan.muxerName = "mp2";
    plan.reserveId3v2 = true;
    plan.sampleRate = request.sampleRate;
    plan.channels = request.channels;
    plan.bitRate = request.bitrate * 1000LL;
    plan.description = RateText(request.sampleRate) + ", " + ChannelsText(request.channels) + ", " +
                       std::to_string(request.bitrate) + " kbps";

    const MpegVersion *version = FindVersion(Mp2Versions(), request.sampleRate);
    // Comparing addresses works because FindVersion returns a pointer into this same static table.
    const bool mpeg1 = version == &Mp2Versions().front();
    // At 48000 Hz, 56 kbps in stereo and 224 kbps in mono both pass the table check but are
    // refused by the two MPEG-1 checks at the end.
    if (request.channels != 1 && request.channels != 2)
        plan.unsupported = "MP2 has 1 or 2 channels";
    else if (!version)
        plan.unsupported = "MP2 has no " + RateText(request.sampleRate) +
                           " sample rate (16000, 22050, 24000, 32000, 44100 or 48000 Hz)";
    else if (!Contains(version->bitrates, request.bitrate))
        plan.unsupported = BitrateRangeReason(request.bitrate, *version, "Layer II");
    // MPEG-1 Layer II forbids the lowest bitrates in stereo and the highest in mono.
    else if (mpeg1 && request.channels == 2 && Contains({32, 48, 56, 80}, request.bitrate))
        plan.unsupported = "MPEG-1 Layer II does not allow " + std::to_string(request.bitrate) + " kbps in stereo";
    else if (mpeg1 && request.channels == 1 && request.bitrate > 192)
        plan.unsupported =
            "MPEG-1 Layer II does not allow " + std::to_string(request.bitrate) + " kbps in mono (at most 192 kbps)";
}

}  // namespace sonvera::planparts
