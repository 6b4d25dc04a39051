#pragma once

#include <cstdint>
#include <vector>

namespace sonvera::test {

// Measures on interleaved float recordings, one channel at a time.
struct Recording {
    const std::vector<float> &samples;
    int channels;
    int rate;

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
    float at(std::int64_t frame, int channel = 0) const {
        return samples[static_cast<std::size_t>(frame * channels + channel)];
    }
    double seconds(std::int64_t frames) const { return static_cast<double>(frames) / rate; }
};

// Root mean square of frames [begin, end) of one channel.
double rms(const Recording &recording, std::int64_t begin, std::int64_t end, int channel = 0);

// The level of a steady sine in frames [begin, end) of one channel, in dB of
// full scale by its peak (from its rms); -inf for silence.
double sineLevelDb(const Recording &recording, std::int64_t begin, std::int64_t end, int channel = 0);

// The most consecutive frames of one channel at or beyond `magnitude` either way.
std::int64_t longestRunAtOrBeyond(const Recording &recording, float magnitude, int channel = 0);

// The frequency of a steady tone in frames [begin, end), from its rising zero
// crossings; 0 when fewer than two cross.
double toneFrequency(const Recording &recording, std::int64_t begin, std::int64_t end, int channel = 0);

// One frequency of frames [begin, end) of one channel, by a single-frequency
// DFT with a rectangular window: exact for a span of whole cycles.
struct ToneComponent {
    double cosine = 0;  // amplitude of cos(2 pi hz t), t counted from `begin`
    double sine = 0;
    double amplitude() const;
};
ToneComponent toneComponent(const Recording &recording, double hz, std::int64_t begin, std::int64_t end,
                            int channel = 0);
// The peak amplitude of that frequency (1.0 is a full-scale sine).
double toneAmplitude(const Recording &recording, double hz, std::int64_t begin, std::int64_t end, int channel = 0);
// Frames [begin, end) of one channel less the tone of that frequency they hold.
std::vector<float> withoutTone(const Recording &recording, double hz, std::int64_t begin, std::int64_t end,
                               int channel = 0);
// The mean power of the DFT bins of frames [begin, end) of one channel that lie
// in [lowHz, highHz) (about 200 of them, evenly spread), in dB: white noise
// gives its RMS level (20 log10 rms) in every band.
double bandLevel(const Recording &recording, double lowHz, double highHz, std::int64_t begin, std::int64_t end,
                 int channel = 0);

// First and one past the last frame louder than the threshold; begin == end when silent.
struct Span {
    std::int64_t begin = 0;
    std::int64_t end = 0;
    std::int64_t length() const { return end - begin; }
};
Span soundingSpan(const Recording &recording, float threshold, std::int64_t from = 0);

// Follows a source of stepped tones: for every 5 ms of the recording, the index
// of the step frequency that sounds there (-1 silence, -2 none of them).
struct StepTrack {
    std::int64_t hopFrames = 0;
    std::vector<int> steps;

    // Frames in which step i sounds, from hop `from` on.
    std::int64_t framesOf(int step, std::size_t from = 0) const;
    // The first hop at or after `from` where a step sounds; steps.size() if none.
    std::size_t firstSounding(std::size_t from = 0) const;
    std::size_t firstSilent(std::size_t from) const;
};
StepTrack trackSteps(const Recording &recording, const std::vector<double> &frequencies, float silence = 0.01f);

}  // namespace sonvera::test
