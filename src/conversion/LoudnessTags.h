#pragma once

#include "components/OutputFormats.h"
#include "components/TagFieldMap.h"

namespace sonvera {

// A programme's measured loudness: integrated (LUFS) and true peak (1.0 at full scale).
struct Loudness {
    double lufs = 0;
    double truePeak = 0;
};

// What ReplayGain 2.0 aims at; Opus's R128 gains aim at EBU R128's -23 LUFS.
inline constexpr double kReplayGainReference = -18.0;
inline constexpr double kR128Reference = -23.0;

enum class LoudnessScope { Track, Album };

// Writes the scope's gain and peak fields for the output format, replacing
// any carried ones: REPLAYGAIN_*_GAIN ("-6.52 dB") and _PEAK, or in Opus
// R128_*_GAIN (Q7.8 decibels, no peak, as Opus's tags define them). Silence
// has no gain: its fields are removed.
void SetLoudnessFields(TagFieldMap &fields, OutputFormat format, LoudnessScope scope, const Loudness &loudness);
// Removes every gain and peak field: what they say no longer holds.
void RemoveLoudnessFields(TagFieldMap &fields);

}  // namespace sonvera
