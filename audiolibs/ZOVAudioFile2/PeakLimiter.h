#pragma once

#include <cstdint>
#include <vector>

namespace sonvera {

// A look-ahead peak limiter on interleaved float frames, one gain for all
// channels. It acts only where a sample passes full scale: the gain falls
// over the look-ahead before such a peak so that the peak comes out at the
// ceiling, and recovers afterwards until it is exactly 1 again. Elsewhere the
// samples pass unchanged, bit for bit.
//
// The look-ahead delays the signal inside; the delay is taken back, so frame i
// of the input comes out as frame i of the output and a stream comes out with
// exactly as many frames as went in (the last ones from Flush).
class PeakLimiter {
public:
    // Where a limited peak comes out: 0.1 dB under full scale, room for the
    // dither of integer output.
    static constexpr float kCeiling = 0.98855309f;

    PeakLimiter(int channels, int sampleRate);

    int channels() const { return channels_; }
    // The frames held inside at most; Flush gives back up to this many.
    int lookahead() const { return lookahead_; }

    // Takes `frames` frames from `in` and writes the frames that are ready to
    // `out` (room for `frames` frames; `out` may be `in`). Returns their count.
    int Process(const float *in, int frames, float *out);
    // Writes the frames still held (room for lookahead() frames) and starts
    // afresh for another stream. Returns their count.
    int Flush(float *out);

private:
    void Step(const float *frame, float *out, int &written);
    void Reset();

    int channels_;
    int lookahead_;
    double recovery_;  // the part of the remaining reduction kept per frame

    // The last lookahead_ + 1 input frames and the gain each may have at most.
    std::vector<float> delayed_;
    std::vector<double> allowed_;
    // Ascending minima of the allowed gains over the look-ahead window.
    std::vector<std::int64_t> minimaAt_;
    std::size_t minimaFirst_ = 0;
    std::size_t minimaCount_ = 0;
    // The held gains of the last lookahead_ + 1 frames, averaged into the gain.
    std::vector<double> held_;
    double heldSum_ = 0;
    int heldBelowOne_ = 0;
    double lastHeld_ = 1;

    std::int64_t received_ = 0;  // real frames taken since the start
    std::int64_t stepped_ = 0;   // frames stepped, with the silence of Flush
};

}  // namespace sonvera
