#include "SoundAnalysis.h"

#include <algorithm>
#include <cmath>

namespace sonvera::test {

double rms(const Recording &recording, std::int64_t begin, std::int64_t end, int channel) {
    if (end <= begin) return 0;
    double sum = 0;
    for (std::int64_t i = begin; i < end; ++i)
        sum += static_cast<double>(recording.at(i, channel)) * recording.at(i, channel);
    return std::sqrt(sum / static_cast<double>(end - begin));
}

double sineLevelDb(const Recording &recording, std::int64_t begin, std::int64_t end, int channel) {
    return 20 * std::log10(rms(recording, begin, end, channel) * std::sqrt(2.0));
}

std::int64_t longestRunAtOrBeyond(const Recording &recording, float magnitude, int channel) {
    std::int64_t longest = 0, run = 0;
    for (std::int64_t i = 0; i < recording.frames(); ++i) {
        run = std::fabs(recording.at(i, channel)) >= magnitude ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

double toneFrequency(const Recording &recording, std::int64_t begin, std::int64_t end, int channel) {
    double first = -1, last = -1;
    int crossings = 0;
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
    if (crossings < 2 || last <= first) return 0;
    return (crossings - 1) * recording.rate / (last - first);
}

Span soundingSpan(const Recording &recording, float threshold, std::int64_t from) {
    Span span;
    bool found = false;
    for (std::int64_t i = from; i < recording.frames(); ++i) {
        bool loud = false;
        for (int c = 0; c < recording.channels; ++c) loud = loud || std::fabs(recording.at(i, c)) > threshold;
        if (!loud) continue;
        if (!found) span.begin = i;
        found = true;
        span.end = i + 1;
    }
    return span;
}

StepTrack trackSteps(const Recording &recording, const std::vector<double> &frequencies, float silence) {
    StepTrack track;
    track.hopFrames = recording.rate / 200;
    const std::int64_t window = 2 * track.hopFrames;
    for (std::int64_t begin = 0; begin + window <= recording.frames(); begin += track.hopFrames) {
        if (rms(recording, begin, begin + window) < silence) {
            track.steps.push_back(-1);
            continue;
        }
        const double frequency = toneFrequency(recording, begin, begin + window);
        int nearest = -2;
        double distance = 0;
        for (std::size_t i = 0; i < frequencies.size(); ++i) {
            const double d = std::fabs(frequencies[i] - frequency);
            if (nearest == -2 || d < distance) nearest = static_cast<int>(i), distance = d;
        }
        // Halfway between neighbouring steps is neither.
        const double spacing = frequencies.size() > 1 ? std::fabs(frequencies[1] - frequencies[0]) : frequency;
        track.steps.push_back(distance < spacing * 0.4 ? nearest : -2);
    }
    return track;
}

std::int64_t StepTrack::framesOf(int step, std::size_t from) const {
    std::int64_t hops = 0;
    for (std::size_t i = from; i < steps.size(); ++i) hops += steps[i] == step;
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
