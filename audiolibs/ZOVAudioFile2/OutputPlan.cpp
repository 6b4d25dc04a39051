#include "OutputPlan.h"

#include <algorithm>
#include <array>
#include <vector>

#include "WmaProfiles.h"

namespace sonvera {

namespace {

const char *const kNotSupported = " \u2014 not supported: ";

std::string ChannelsText(int channels) {
    if (channels == 1) return "Mono";
    if (channels == 2) return "Stereo";
    return std::to_string(channels) + " channels";
}

std::string RateText(int hz) { return std::to_string(hz) + " Hz"; }

bool Contains(const std::vector<int> &values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// One MPEG audio version with the sample rates and the bitrates a layer allows there.
struct MpegVersion {
    const char *name;
    std::vector<int> rates;
    std::vector<int> bitrates;
};

const MpegVersion *FindVersion(const std::vector<MpegVersion> &versions, int rate) {
    for (const auto &version : versions)
        if (Contains(version.rates, rate)) return &version;
    return nullptr;
}

std::string BitrateRangeReason(int kbps, const MpegVersion &version, const char *layer) {
    return std::to_string(kbps) + " kbps is not an " + version.name + " " + layer + " bitrate (" +
           std::to_string(version.bitrates.front()) + "\u2013" + std::to_string(version.bitrates.back()) +
           " kbps at " + std::to_string(version.rates.front()) + "\u2013" + std::to_string(version.rates.back()) +
           " Hz)";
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
    default: return "channel mode " + std::to_string(s.channelMode);
    }
}

void PlanMp3(const OutputRequest &request, OutputPlan &plan) {
    const LameSettings &s = request.mp3;
    plan.route = EncoderRoute::Lame;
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
    plan.sampleRate = request.sampleRate;
    plan.channels = request.channels;
    plan.bitRate = request.bitrate * 1000LL;
    plan.description = RateText(request.sampleRate) + ", " + ChannelsText(request.channels) + ", " +
                       std::to_string(request.bitrate) + " kbps";

    const MpegVersion *version = FindVersion(Mp2Versions(), request.sampleRate);
    const bool mpeg1 = version == &Mp2Versions().front();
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
        plan.unsupported = "MPEG-1 Layer II does not allow " + std::to_string(request.bitrate) +
                           " kbps in mono (at most 192 kbps)";
}

void PlanWav(const OutputRequest &request, OutputPlan &plan) {
    plan.muxerName = "wav";
    plan.sampleRate = request.sampleRate;
    plan.channels = request.channels;
    const bool channelsOk = request.channels == 1 || request.channels == 2;
    const bool rateOk = request.sampleRate >= 1000 && request.sampleRate <= 384000;
    const auto describe = [&](const std::string &encoding) {
        plan.description = RateText(plan.sampleRate) + ", " + ChannelsText(plan.channels) + ", " + encoding;
    };

    switch (request.wavEncoding) {
    case WavEncoding::Pcm: {
        const int bits = request.bitsPerSample;
        if (bits >= 2 && bits <= 5) {
            // G.726 is defined for 8000 Hz mono; other rates and stereo are converted.
            plan.encoderName = "g726";
            plan.sampleRate = 8000;
            plan.channels = 1;
            plan.bitRate = 8000LL * bits;
            describe(std::to_string(bits) + " bit G.726 ADPCM");
            if (request.sampleRate != 8000 || request.channels != 1)
                plan.description += " (G.726 is 8000 Hz mono only)";
            return;
        }
        describe(std::to_string(bits) + " bit PCM");
        static const std::array<std::pair<int, const char *>, 4> pcm = {
            {{8, "pcm_u8"}, {16, "pcm_s16le"}, {24, "pcm_s24le"}, {32, "pcm_s32le"}}};
        for (const auto &[pcmBits, name] : pcm)
            if (pcmBits == bits) plan.encoderName = name;
        if (plan.encoderName.empty())
            plan.unsupported = "WAV has no encoding with " + std::to_string(bits) + " bits per sample";
        break;
    }
    case WavEncoding::Gsm:
        plan.encoderName = "libgsm_ms";
        plan.sampleRate = 8000;
        plan.channels = 1;
        plan.bitRate = 13000;
        describe("GSM 6.10");
        if (request.sampleRate != 8000) plan.description += " (GSM 6.10 is 8000 Hz mono only)";
        return;
    case WavEncoding::Dsp:
        plan.encoderName = "pcm_mulaw";
        plan.sampleRate = 8000;
        plan.channels = 1;
        describe("G.711 \u00b5-law");
        return;
    case WavEncoding::Adpcm:
        plan.encoderName = "adpcm_ms";
        describe("Microsoft ADPCM");
        break;
    }
    if (!plan.unsupported.empty()) return;
    if (!channelsOk)
        plan.unsupported = "WAV output has 1 or 2 channels";
    else if (!rateOk)
        plan.unsupported = RateText(request.sampleRate) + " is not a usable sample rate";
}

std::string VorbisQualityText(int quality) {
    // 500 reads as quality 5, 550 as 5.5: the usual Vorbis scale.
    const int tenths = quality / 10;
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10) text += "." + std::to_string(tenths % 10);
    return text;
}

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
    if (minimum > 0 && maximum > 0)
        plan.description += ", min " + std::to_string(minimum) + " max " + std::to_string(maximum) + " kbps";
    else if (minimum > 0)
        plan.description += ", min " + std::to_string(minimum) + " kbps";
    else if (maximum > 0)
        plan.description += ", max " + std::to_string(maximum) + " kbps";

    plan.vorbisMin = minimum > 0 ? minimum * 1000L : -1;
    plan.vorbisMax = maximum > 0 ? maximum * 1000L : -1;
    if (qualityMode)
        plan.vorbisQuality = static_cast<float>(request.oggQuality) / 1000.0f;
    else
        plan.vorbisNominal = request.bitrate * 1000L;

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
        plan.unsupported = "the nominal bitrate " + std::to_string(request.bitrate) +
                           " kbps lies outside the minimum and maximum";
}

void PlanWma(const OutputRequest &request, OutputPlan &plan) {
    plan.encoderName = "wmav2";
    plan.muxerName = "asf";
    const auto &profiles = WmaProfiles();
    const int count = static_cast<int>(profiles.size());
    if (request.wmaProfile < 1 || request.wmaProfile > count) {
        plan.description = "WMA profile " + std::to_string(request.wmaProfile);
        plan.unsupported = "there is no WMA profile " + std::to_string(request.wmaProfile) + " (1\u2013" +
                           std::to_string(count) + ")";
        return;
    }
    const WmaProfile &profile = profiles[request.wmaProfile - 1];
    plan.description = profile.name;
    plan.sampleRate = profile.sampleRate;
    plan.channels = profile.channels;
    plan.bitRate = profile.bitrateKbps * 1000LL;
    // 1 is the profile mode; 0 means the mode was never set, which is the same.
    if (request.wmaMode != 0 && request.wmaMode != 1) plan.unsupported = "WMA mode " + std::to_string(request.wmaMode) + " is not known";
}

}  // namespace

std::string OutputPlan::FormatText() const {
    return unsupported.empty() ? description : description + kNotSupported + unsupported;
}

OutputPlan PlanOutput(const OutputRequest &request) {
    OutputPlan plan;
    plan.family = request.family;
    switch (request.family) {
    case OutputFamily::None:
        plan.description = "no output format set";
        plan.unsupported = "no output parameters were set";
        break;
    case OutputFamily::Mp3: PlanMp3(request, plan); break;
    case OutputFamily::Mp2: PlanMp2(request, plan); break;
    case OutputFamily::Wav: PlanWav(request, plan); break;
    case OutputFamily::Ogg: PlanOgg(request, plan); break;
    case OutputFamily::Wma: PlanWma(request, plan); break;
    }
    return plan;
}

int FormatCodeOf(OutputFamily family) {
    switch (family) {
    case OutputFamily::Wav: return 1;
    case OutputFamily::Mp3: return 2;
    case OutputFamily::Ogg: return 6;
    case OutputFamily::Wma: return 11;
    case OutputFamily::Mp2: return 12;
    case OutputFamily::None: break;
    }
    return 0;
}

const char *FamilyName(OutputFamily family) {
    switch (family) {
    case OutputFamily::Wav: return "WAV";
    case OutputFamily::Mp3: return "MP3";
    case OutputFamily::Ogg: return "OGG";
    case OutputFamily::Wma: return "WMA";
    case OutputFamily::Mp2: return "MP2";
    case OutputFamily::None: break;
    }
    return "none";
}

}  // namespace sonvera
