/*
 * Measures decoded test audio one channel at a time through a Recording view: level, runs of loud
 * samples, tone frequency, single-frequency DFT components, band power, where sound starts and
 * ends, and which of several stepped frequencies sounds over time. Every read goes through
 * Recording::at, which indexes frame * channels + channel with no bounds check, so callers keep
 * begin and end within frames(). rms feeds sineLevelDb and trackSteps, toneComponent feeds
 * toneAmplitude and withoutTone, and toneFrequency serves trackSteps. trackSteps fills a StepTrack
 * whose framesOf, firstSounding and firstSilent then query its per-hop indices.
 */
#include "SoundAnalysis.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sonvera::test {

// An empty or reversed range gives 0 instead of dividing by zero. Example: samples 1, -1, 1, -1
// sum to 4 squared, mean 1, rms 1.
double rms(const Recording &recording, std::int64_t begin, std::int64_t end, int channel) {
    if (end <= begin) return 0;
    double sum = 0;
    for (std::int64_t i = begin; i < end; ++i)
        sum += static_cast<double>(recording.at(i, channel)) * recording.at(i, channel);
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double sineLevelDb(const Recording &recording, std::int64_t begin, std::int64_t end, int channel) {
    // A sine's peak is its rms times √2, so a full-scale sine (rms about 0.707) gives 0 dB and one
    // with peak 0.5 gives about -6.02 dB; an rms of 0 gives log10(0), which is -inf.
    return 20 * std::log10(rms(recording, begin, end, channel) * std::sqrt(2.0));
}

std::int64_t longestRunAtOrBeyond(const Recording &recording, float magnitude, int channel) {
    std::int64_t longest = 0, run = 0;
    for (std::int64_t i = 0; i < recording.frames(); ++i) {
        // Any frame below magnitude resets the run to 0, and longest keeps the best run seen; |x|
        // = 1, 1, 0, 1 with magnitude 1 gives 2.
        run = std::fabs(recording.at(i, channel)) >= magnitude ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

double toneFrequency(const Recording &recording, std::int64_t begin, std::int64_t end, int channel) {
    double first = -1, last = -1;
    int crossings = 0;
    // begin is clamped to 0 and end to frames(), and the loop starts one past begin so each step
    // compares a frame with the one before it.
    for (std::int64_t i = std::max<std::int64_t>(begin, 0) + 1; i < std::min(end, recording.frames()); ++i) {
        const float before = recording.at(i - 1, channel), now = recording.at(i, channel);
        if (before < 0 && now >= 0) {
            // Where the line between the two samples crosses zero.
            const double at = static_cast<double>(i - 1) + before / (before - now);
            if (first < 0) first = at;
            last = at;
            ++crossings;
        }
    }
    // Fewer than two rising crossings enclose no whole cycle.
    if (crossings < 2 || last <= first) return 0;
    // crossings - 1 whole cycles lie between the first and last crossing, so a partial cycle at
    // either edge is not counted; 5 crossings from frame 10.25 to 410.25 at 44100 Hz give 4 ×
    // 44100 / 400 = 441 Hz.
    return (crossings - 1) * recording.rate / (last - first);
}

double ToneComponent::amplitude() const { return std::hypot(cosine, sine); }

ToneComponent toneComponent(const Recording &recording, double hz, std::int64_t begin, std::int64_t end, int channel) {
    ToneComponent tone;
    if (end <= begin) return tone;
    // step is the phase advance per frame; phase is counted from begin, so cosine and sine
    // describe the tone relative to the window start.
    const double step = 2 * std::numbers::pi * hz / recording.rate;
    for (std::int64_t i = begin; i < end; ++i) {
        const double phase = step * static_cast<double>(i - begin);
        tone.cosine += recording.at(i, channel) * std::cos(phase);
        tone.sine += recording.at(i, channel) * std::sin(phase);
    }
    // A sine of amplitude A at exactly hz over whole cycles sums to A × n / 2 on its matching
    // basis, so scaling by 2 / n returns A.
    const double scale = 2.0 / static_cast<double>(end - begin);
    tone.cosine *= scale;
    tone.sine *= scale;
    return tone;
}

double toneAmplitude(const Recording &recording, double hz, std::int64_t begin, std::int64_t end, int channel) {
    return toneComponent(recording, hz, begin, end, channel).amplitude();
}

std::vector<float> withoutTone(const Recording &recording, double hz, std::int64_t begin, std::int64_t end,
                               int channel) {
    // Subtracts the fitted cosine and sine with the same phase origin as toneComponent, leaving
    // noise and other frequencies; the result has end - begin entries, none when end <= begin.
    const ToneComponent tone = toneComponent(recording, hz, begin, end, channel);
    const double step = 2 * std::numbers::pi * hz / recording.rate;
    std::vector<float> rest;
    for (std::int64_t i = begin; i < end; ++i) {
        const double phase = step * static_cast<double>(i - begin);
        rest.push_back(
            static_cast<float>(recording.at(i, channel) - tone.cosine * std::cos(phase) - tone.sine * std::sin(phase)));
    }
    return rest;
}

double bandLevel(const Recording &recording, double lowHz, double highHz, std::int64_t begin, std::int64_t end,
                 int channel) {
    const std::int64_t n = end - begin;
    if (n <= 0) return -HUGE_VAL;
    // Bin k lies at k * rate / n Hz; the phases of every bin come from one table.
    std::vector<double> cosines(static_cast<std::size_t>(n)), sines(static_cast<std::size_t>(n));
    // The table holds cos and sin of 2πi / n; bin k at sample i needs phase 2πki / n, whose table
    // index is k·i mod n, kept in `at` by adding k and wrapping.
    for (std::int64_t i = 0; i < n; ++i) {
        const double phase = 2 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        cosines[static_cast<std::size_t>(i)] = std::cos(phase);
        sines[static_cast<std::size_t>(i)] = std::sin(phase);
    }
    // Rounds up to the next bin: n = 4410 at 44100 Hz gives 10 Hz bins, so 1000 Hz is bin 100 and
    // 1005 Hz is bin 101.
    const auto binOf = [&](double hz) { return static_cast<std::int64_t>(std::ceil(hz * n / recording.rate)); };
    // Bin 0 (the constant offset) is skipped, and because the loop runs k < last the Nyquist bin n
    // / 2 is never summed.
    const std::int64_t first = std::max<std::int64_t>(binOf(lowHz), 1), last = std::min(binOf(highHz), n / 2);
    // 1000 bins from first to last give stride 5 and 200 summed bins; a span under 400 bins gives
    // stride 1 and sums all of them.
    const std::int64_t stride = std::max<std::int64_t>((last - first) / 200, 1);
    double power = 0;
    int bins = 0;
    for (std::int64_t k = first; k < last; k += stride, ++bins) {
        double re = 0, im = 0;
        std::int64_t at = 0;
        for (std::int64_t i = 0; i < n; ++i) {
            const double x = recording.at(begin + i, channel);
            re += x * cosines[static_cast<std::size_t>(at)];
            im += x * sines[static_cast<std::size_t>(at)];
            at += k;
            // One subtraction suffices: at < n and k <= n / 2, so at + k < 2n.
            if (at >= n) at -= n;
        }
        power += re * re + im * im;
    }
    // No bins remain when the band lies below bin 1, above n / 2, or spans less than one bin.
    if (bins == 0) return -HUGE_VAL;
    // For white noise of variance σ², each |X_k|² averages n·σ², so dividing by n gives 10 log10
    // σ² = 20 log10 rms; the 1e-300 keeps a silent band finite.
    return 10 * std::log10(power / bins / static_cast<double>(n) + 1e-300);
}

Span soundingSpan(const Recording &recording, float threshold, std::int64_t from) {
    Span span;
    bool found = false;
    for (std::int64_t i = from; i < recording.frames(); ++i) {
        bool loud = false;
        // A frame is loud if any channel exceeds the threshold.
        for (int c = 0; c < recording.channels; ++c) loud = loud || std::fabs(recording.at(i, c)) > threshold;
        if (!loud) continue;
        // begin is set only at the first loud frame while end follows every loud frame, so quiet
        // gaps inside count; with no loud frame the span stays 0 to 0.
        if (!found) span.begin = i;
        found = true;
        span.end = i + 1;
    }
    return span;
}

StepTrack trackSteps(const Recording &recording, const std::vector<double> &frequencies, float silence) {
    StepTrack track;
    // A hop is 5 ms by integer division, 220 frames at 44100 Hz, and each window spans two hops,
    // so windows overlap by half.
    track.hopFrames = recording.rate / 200;
    const std::int64_t window = 2 * track.hopFrames;
    // Only whole windows are measured; a final partial window adds no step.
    for (std::int64_t begin = 0; begin + window <= recording.frames(); begin += track.hopFrames) {
        if (rms(recording, begin, begin + window) < silence) {
            track.steps.push_back(-1);
            continue;
        }
        const double frequency = toneFrequency(recording, begin, begin + window);
        // -2 also marks no candidate yet, so an empty frequency list leaves every sounding hop at
        // -2.
        int nearest = -2;
        double distance = 0;
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            const double d = std::fabs(frequencies[i] - frequency);
            if (nearest == -2 || d < distance) nearest = static_cast<int>(i), distance = d;
        }
        // Halfway between neighbouring steps is neither.
        const double spacing = frequencies.size() > 1 ? std::fabs(frequencies[1] - frequencies[0]) : frequency;
        // Only the first two frequencies set the spacing: steps at 400 and 500 Hz accept a reading
        // within 40 Hz of one of them; with a single frequency the limit is 40% of the measured
        // frequency.
        track.steps.push_back(distance < spacing * 0.4 ? nearest : -2);
    }
    return track;
}

std::int64_t StepTrack::framesOf(int step, std::size_t from) const {
    std::int64_t hops = 0;
    for (std::size_t i = from; i < steps.size(); ++i) hops += steps[i] == step;
    // Ten hops of the step at 220 frames per hop give 2200 frames.
    return hops * hopFrames;
}

std::size_t StepTrack::firstSounding(std::size_t from) const {
    for (std::size_t i = from; i < steps.size(); ++i)
        if (steps[i] >= 0) return i;
    return steps.size();
}

std::size_t StepTrack::firstSilent(std::size_t from) const {
    for (std::size_t i = from; i < steps.size(); ++i)
        if (steps[i] == -1) return i;
    return steps.size();
}

}  // namespace sonvera::test
