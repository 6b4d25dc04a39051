/*
 * Chooses the FFmpeg encoder for the requested WAV encoding, fixes rate and channels where an
 * encoding allows only one, notes a conversion in plan.note, and records a reason in
 * plan.unsupported when the request cannot be written.
 */
#include <array>

#include "PlanParts.h"

namespace sonvera::planparts {

void PlanWav(const OutputRequest &request, OutputPlan &plan) {
    plan.muxerName = "wav";
    plan.sampleRate = request.sampleRate;
    plan.channels = request.channels;
    // Taken from the request, and checked only for PCM and ADPCM, whose cases break out of the
    // switch; the fixed-format encodings return first.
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
            // G.726 carries `bits` per sample at 8000 Hz: 4 bits gives 32000 bit/s.
            plan.bitRate = 8000LL * bits;
            describe(std::to_string(bits) + " bit G.726 ADPCM");
            if (request.sampleRate != 8000 || request.channels != 1) plan.note = "G.726 is 8000 Hz mono only";
            return;
        }
        describe(std::to_string(bits) + " bit PCM");
        static const std::array<std::pair<int, const char *>, 4> pcm = {
            {{8, "pcm_u8"}, {16, "pcm_s16le"}, {24, "pcm_s24le"}, {32, "pcm_s32le"}}};
        // Bit depths without an entry leave encoderName empty, which the next line turns into a
        // refusal.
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
        if (request.sampleRate != 8000) plan.note = "GSM 6.10 is 8000 Hz mono only";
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
    // A refusal from the bit depth stays as the reason and is not replaced by a channel or rate
    // reason.
    if (!plan.unsupported.empty()) return;
    if (!channelsOk)
        plan.unsupported = "WAV output has 1 or 2 channels";
    else if (!rateOk)
        plan.unsupported = RateText(request.sampleRate) + " is not a usable sample rate";
}

}  // namespace sonvera::planparts
