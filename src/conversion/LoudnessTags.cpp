/*
 * Turns a measured loudness into one scope's tag fields: a Q7.8 R128 gain for Opus, ReplayGain
 * gain and peak text for other formats. It can also strip every such field.
 */
#include "LoudnessTags.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace sonvera {
namespace {

std::string Formatted(const char *format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

void SetLoudnessFields(TagFieldMap &fields, OutputFormat format, LoudnessScope scope, const Loudness &loudness) {
    const std::string which = scope == LoudnessScope::Track ? "TRACK" : "ALBUM";
    const std::string gainKey = "REPLAYGAIN_" + which + "_GAIN";
    const std::string peakKey = "REPLAYGAIN_" + which + "_PEAK";
    const std::string r128Key = "R128_" + which + "_GAIN";
    // All three keys are erased first, so a format change or a silent result leaves none of the
    // scope's old values.
    fields.erase(gainKey);
    fields.erase(peakKey);
    fields.erase(r128Key);
    if (!std::isfinite(loudness.lufs)) return;
    if (format == OutputFormat::Opus) {
        // The players of Opus apply these over the header's output gain, which stays 0.
        const long q78 = std::lround((kR128Reference - loudness.lufs) * 256.0);
        // At -14 LUFS: (-23 + 14) × 256 = -2304. The clamp keeps the value within a signed 16-bit
        // range.
        fields[r128Key] = {std::to_string(std::clamp(q78, -32768L, 32767L))};
        return;
    }
    // "%.2f" could give "-0.00".
    const double gain = std::round((kReplayGainReference - loudness.lufs) * 100.0) / 100.0 + 0.0;
    // At -14 LUFS the gain is -18 + 14 = 4.00 dB. Adding 0.0 turns a rounded -0.0 into +0.0.
    fields[gainKey] = {Formatted("%.2f dB", gain)};
    fields[peakKey] = {Formatted("%.6f", loudness.truePeak)};
}

void RemoveLoudnessFields(TagFieldMap &fields) {
    std::erase_if(fields, [](const auto &field) {
        const std::string &key = field.first;
        return key.starts_with("REPLAYGAIN_") || key.starts_with("R128_");
    });
}

}  // namespace sonvera
