#include "SilentOutput.h"

#include <algorithm>
#include <cmath>

namespace sonvera {

namespace {
// Like a device buffer: the output holds about a quarter second ahead of the clock.
constexpr double kBufferSeconds = 0.25;
}  // namespace

SilentOutput::SilentOutput(double clockSpeed) : clockSpeed_(clockSpeed > 0 ? clockSpeed : 1.0) {}

bool SilentOutput::start(int sampleRate, int) {
    sampleRate_ = sampleRate;
    bufferFrames_ = std::max<std::int64_t>(1, static_cast<std::int64_t>(sampleRate * kBufferSeconds));
    written_ = heard_ = 0;
    carry_ = 0;
    clock_.start();
    lastNs_ = 0;
    return true;
}

std::int64_t SilentOutput::framesWanted() {
    advanceClock();
    return std::max<std::int64_t>(0, heard_ + bufferFrames_ - written_);
}

void SilentOutput::write(const float *, std::int64_t frames) { written_ += frames; }

std::int64_t SilentOutput::framesHeard() {
    advanceClock();
    return heard_;
}

bool SilentOutput::drained() {
    advanceClock();
    return heard_ == written_;
}

void SilentOutput::advanceClock() {
    if (!clock_.isValid()) return;
    const qint64 now = clock_.nsecsElapsed();
    const double frames = static_cast<double>(now - lastNs_) * 1e-9 * sampleRate_ * clockSpeed_ + carry_;
    lastNs_ = now;
    const auto whole = static_cast<std::int64_t>(std::floor(frames));
    carry_ = frames - static_cast<double>(whole);
    heard_ += whole;
    if (heard_ >= written_) {
        // Starved: like a device, the clock waits for the next samples.
        heard_ = written_;
        carry_ = 0;
    }
}

}  // namespace sonvera
