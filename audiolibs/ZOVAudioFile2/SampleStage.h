#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PeakLimiter.h"
#include "Resampler.h"

struct AVAudioFifo;

namespace sonvera {

// Converts interleaved float blocks of the input format to the encoder's
// rate, channels and sample format, and holds them until the encoder takes
// them in frames of its size. Where a downmix can pass full scale, the rate
// and channel conversion runs in float, a peak limiter follows, and then the
// conversion to the encoder's samples with their dither; otherwise one
// conversion does it all.
class SampleStage {
public:
    SampleStage(int outChannels, int outRate, AVSampleFormat outFormat);
    ~SampleStage();
    SampleStage(const SampleStage &) = delete;
    SampleStage &operator=(const SampleStage &) = delete;

    // Announces the format of the blocks to come; samples still inside the
    // resampler or the limiter from an earlier format are kept. With
    // `ditherBits` > 0 integer output is dithered at that word length.
    void SetInput(int channels, int rate, int ditherBits = 0);
    bool HasInput() const { return converter_ != nullptr; }
    int InputChannels() const { return inChannels_; }

    void Push(const float *interleaved, int frames);
    // Moves the samples the resampler and the limiter delayed into the
    // buffer (end of input).
    void Drain();

    int Available() const;
    // Takes `frames` frames (at most Available()), padded with silence up to
    // `paddedFrames`. The planes stay valid until the next call.
    const std::uint8_t *const *Take(int frames, int paddedFrames);

private:
    void Mix(const std::uint8_t *const *input, int frames);
    void Limit(float *mixed, int frames);
    void Output(const float *mixed, int frames);
    void FlushLimiter();
    void EnsureScratch(int frames);

    int outChannels_;
    int outRate_;
    AVSampleFormat outFormat_;
    int inChannels_ = 0;
    int inRate_ = 0;
    int ditherBits_ = 0;
    // Only while the mix can pass full scale: to the output's rate and
    // channels in float, and the limiter.
    std::unique_ptr<Resampler> mixer_;
    std::unique_ptr<PeakLimiter> limiter_;
    std::unique_ptr<Resampler> converter_;  // to the encoder's sample format
    std::vector<float> mixed_;
    AVAudioFifo *fifo_ = nullptr;
    std::uint8_t **scratch_ = nullptr;
    int scratchFrames_ = 0;
};

}  // namespace sonvera
