#include "PeakLimiter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sonvera {

namespace {

// 5 ms of look-ahead: the gain falls over that long before a peak, which
// keeps the fall from being heard as a click.
constexpr double kLookaheadSeconds = 0.005;
// The time constant of the recovery after a peak: short enough that the
// programme comes back quickly, long enough not to pump with each wave.
constexpr double kRecoverySeconds = 0.1;
// A reduction this close to none is none, so that the gain ends up exactly 1.
constexpr double kNoReduction = 1e-5;

}  // namespace

PeakLimiter::PeakLimiter(int channels, int sampleRate)
    : channels_(channels),
      lookahead_(std::max(1, static_cast<int>(std::lround(sampleRate * kLookaheadSeconds)))),
      recovery_(std::exp(-1.0 / (kRecoverySeconds * sampleRate))) {
    const auto window = static_cast<std::size_t>(lookahead_) + 1;
    delayed_.resize(window * static_cast<std::size_t>(channels_));
    allowed_.resize(window);
    minimaAt_.resize(window);
    held_.resize(window);
    Reset();
}

int PeakLimiter::Process(const float *in, int frames, float *out) {
    int written = 0;
    for (int i = 0; i < frames; ++i) {
        ++received_;
        Step(in + static_cast<std::ptrdiff_t>(i) * channels_, out, written);
    }
    return written;
}

int PeakLimiter::Flush(float *out) {
    int written = 0;
    for (int i = 0; i < lookahead_; ++i) Step(nullptr, out, written);
    Reset();
    return written;
}

// Takes input frame j (silence when null) and writes frame j - lookahead_.
void PeakLimiter::Step(const float *frame, float *out, int &written) {
    const auto window = static_cast<std::int64_t>(lookahead_) + 1;
    const std::int64_t j = stepped_++;
    const auto slot = [&](std::int64_t frameIndex) { return static_cast<std::size_t>(frameIndex % window); };
    const auto channels = static_cast<std::size_t>(channels_);

    float *stored = &delayed_[slot(j) * channels];
    double peak = 0;
    if (frame) {
        std::memcpy(stored, frame, channels * sizeof(float));
        for (std::size_t c = 0; c < channels; ++c) peak = std::max(peak, static_cast<double>(std::fabs(frame[c])));
    } else {
        std::fill(stored, stored + channels, 0.0f);
    }
    const double allowed = peak > 1.0 ? kCeiling / peak : 1.0;
    allowed_[slot(j)] = allowed;

    // The smallest allowed gain of frames j - lookahead_ .. j.
    const auto minimum = [&](std::size_t k) { return minimaAt_[(minimaFirst_ + k) % minimaAt_.size()]; };
    if (minimaCount_ > 0 && minimum(0) <= j - window) {
        minimaFirst_ = (minimaFirst_ + 1) % minimaAt_.size();
        --minimaCount_;
    }
    while (minimaCount_ > 0 && allowed_[slot(minimum(minimaCount_ - 1))] >= allowed) --minimaCount_;
    minimaAt_[(minimaFirst_ + minimaCount_++) % minimaAt_.size()] = j;

    const std::int64_t n = j - lookahead_;
    if (n < 0) return;
    // The held gain follows the coming minimum down at once and recovers slowly.
    double recovered = 1.0 - (1.0 - lastHeld_) * recovery_;
    if (1.0 - recovered < kNoReduction) recovered = 1.0;
    const double held = std::min(allowed_[slot(minimum(0))], recovered);
    lastHeld_ = held;
    double &oldest = held_[slot(n)];
    heldSum_ += held - oldest;
    heldBelowOne_ += (held < 1.0 ? 1 : 0) - (oldest < 1.0 ? 1 : 0);
    oldest = held;
    if (heldBelowOne_ == 0) heldSum_ = static_cast<double>(window);

    if (n >= received_) return;
    // Averaging over the window turns the steps of the held gain into ramps;
    // every held gain in it allows at most frame n's own.
    const float *source = &delayed_[slot(n) * channels];
    float *target = out + static_cast<std::ptrdiff_t>(written++) * channels_;
    if (heldBelowOne_ == 0) {
        std::memcpy(target, source, channels * sizeof(float));
        return;
    }
    const double gain = std::min(heldSum_ / static_cast<double>(window), allowed_[slot(n)]);
    for (std::size_t c = 0; c < channels; ++c) target[c] = static_cast<float>(source[c] * gain);
}

void PeakLimiter::Reset() {
    std::fill(delayed_.begin(), delayed_.end(), 0.0f);
    std::fill(allowed_.begin(), allowed_.end(), 1.0);
    std::fill(held_.begin(), held_.end(), 1.0);
    heldSum_ = static_cast<double>(held_.size());
    heldBelowOne_ = 0;
    lastHeld_ = 1;
    minimaFirst_ = 0;
    minimaCount_ = 0;
    received_ = 0;
    stepped_ = 0;
}

}  // namespace sonvera
