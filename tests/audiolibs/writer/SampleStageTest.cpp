// The writer's sample stage on its own: frames held in the resampler or the
// limiter when the input format changes are kept, and the dither word length
// reaches the final conversion also behind the limiter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "SampleStage.h"

namespace sonvera {
namespace {

// Pushes `frames` frames of `channels` channels of a loud 440 Hz sine, in one phase on every channel.
void PushLoud(SampleStage &stage, int channels, int rate, int frames) {
    std::vector<float> samples(static_cast<std::size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(i) * channels + c] =
                static_cast<float>(0.9 * std::sin(2 * std::numbers::pi * 440.0 * i / rate));
    stage.Push(samples.data(), frames);
}

TEST(SampleStage, FramesHeldWhenTheInputFormatChangesComeOut) {
    SampleStage stage(2, 48000, AV_SAMPLE_FMT_S16);
    // A limited downmix with a rate change, another one at the output's rate
    // (the limiter goes on), then stereo (the limiter gives back its frames and goes).
    stage.SetInput(6, 44100);
    PushLoud(stage, 6, 44100, 44100);
    stage.SetInput(8, 48000);
    PushLoud(stage, 8, 48000, 12345);
    stage.SetInput(2, 48000);
    PushLoud(stage, 2, 48000, 1000);
    stage.Drain();
    EXPECT_NEAR(stage.Available(), 48000 + 12345 + 1000, 1);
}

TEST(SampleStage, TheDitherWordLengthReachesTheOutputBehindTheLimiter) {
    const auto quietSamplesAfterLoud = [](int ditherBits) {
        SampleStage stage(2, 44100, AV_SAMPLE_FMT_S16);
        stage.SetInput(6, 44100, ditherBits);
        PushLoud(stage, 6, 44100, 4410);
        const std::vector<float> silence(static_cast<std::size_t>(44100) * 6, 0.0f);
        stage.Push(silence.data(), 44100);
        stage.Drain();
        const int frames = stage.Available();
        const auto *samples = reinterpret_cast<const std::int16_t *>(stage.Take(frames, frames)[0]);
        int nonZero = 0;
        for (int i = 2 * 4410 + 2000; i < 2 * frames; ++i) nonZero += samples[i] != 0 ? 1 : 0;
        return nonZero;
    };
    EXPECT_EQ(quietSamplesAfterLoud(0), 0);
    EXPECT_GT(quietSamplesAfterLoud(16), 1000) << "silence gets the dither's noise";
}

}  // namespace
}  // namespace sonvera
