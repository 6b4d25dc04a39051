// The writer's peak limiter on its own: what stays under full scale passes
// bit for bit, what passes it comes out at the ceiling with a smooth gain that
// recovers to exactly 1, and every stream keeps its length and alignment
// however it is cut into blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "PeakLimiter.h"

namespace sonvera {
namespace {

constexpr int kRate = 48000;
constexpr int kChannels = 2;

// Interleaved stereo: a sine of `amplitude` on the left, its inverse at half
// level on the right.
std::vector<float> Sine(int frames, double amplitude, double hz = 1000.0, int offset = 0) {
    std::vector<float> samples(static_cast<std::size_t>(frames) * kChannels);
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2 * std::numbers::pi * hz * (i + offset) / kRate);
        samples[static_cast<std::size_t>(i) * kChannels] = static_cast<float>(v);
        samples[static_cast<std::size_t>(i) * kChannels + 1] = static_cast<float>(-0.5 * v);
    }
    return samples;
}

void Append(std::vector<float> &to, const std::vector<float> &more) { to.insert(to.end(), more.begin(), more.end()); }

// Runs a whole stream through the limiter in blocks of `block` frames.
std::vector<float> Limit(PeakLimiter &limiter, const std::vector<float> &in, int block) {
    const int frames = static_cast<int>(in.size() / kChannels);
    std::vector<float> out(in.size() + static_cast<std::size_t>(limiter.lookahead()) * kChannels);
    int written = 0;
    for (int start = 0; start < frames; start += block) {
        const int count = std::min(block, frames - start);
        written += limiter.Process(in.data() + static_cast<std::ptrdiff_t>(start) * kChannels, count,
                                   out.data() + static_cast<std::ptrdiff_t>(written) * kChannels);
    }
    written += limiter.Flush(out.data() + static_cast<std::ptrdiff_t>(written) * kChannels);
    out.resize(static_cast<std::size_t>(written) * kChannels);
    return out;
}

struct Cut {
    const char *name;
    int frames;
    int block;
};

std::ostream &operator<<(std::ostream &out, const Cut &c) { return out << c.name; }

// Streams shorter and longer than the look-ahead, in blocks of one frame up to all at once.
const Cut kCuts[] = {
    {"Empty", 0, 64},
    {"OneFrame", 1, 1},
    {"ShorterThanTheLookAhead", 100, 7},
    {"LookAheadLong", 240, 240},
    {"FrameByFrame", 1000, 1},
    {"OddBlocks", 48001, 4099},
    {"AllAtOnce", 48001, 48001},
};

class PeakLimiterCuts : public ::testing::TestWithParam<Cut> {};

TEST_P(PeakLimiterCuts, UnderFullScaleEveryFrameComesOutUnchangedInItsPlace) {
    // Peaks of exactly full scale are not past it.
    const std::vector<float> in = Sine(GetParam().frames, 1.0, 750.0);
    PeakLimiter limiter(kChannels, kRate);
    EXPECT_EQ(Limit(limiter, in, GetParam().block), in);
}

TEST_P(PeakLimiterCuts, PastFullScaleTheStreamKeepsItsLengthAndAlignment) {
    const std::vector<float> in = Sine(GetParam().frames, 3.0, 750.0);
    PeakLimiter limiter(kChannels, kRate);
    const std::vector<float> out = Limit(limiter, in, GetParam().block);
    ASSERT_EQ(out.size(), in.size());
    // Only scaled down, never moved: each sample keeps its sign and is the larger one's part.
    for (std::size_t i = 0; i < in.size(); ++i) {
        ASSERT_LE(std::fabs(out[i]), PeakLimiter::kCeiling) << "sample " << i;
        ASSERT_LE(std::fabs(out[i]), std::fabs(in[i])) << "sample " << i;
        ASSERT_GE(out[i] * in[i], 0.0f) << "sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, PeakLimiterCuts, ::testing::ValuesIn(kCuts),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PeakLimiter, ABurstIsBroughtToTheCeilingSmoothlyAndTheGainRecoversToExactlyOne) {
    // 0.5 s at -6 dBFS, 0.2 s at +9.5 dBFS, 3 s at -6 dBFS again, one phase throughout.
    const int quiet = kRate / 2, loud = kRate / 5, after = 3 * kRate;
    const int crest = kRate / 4000;  // from the start of a wave
    std::vector<float> in = Sine(quiet, 0.5);
    Append(in, Sine(loud, 3.0, 1000.0, quiet));
    Append(in, Sine(after, 0.5, 1000.0, quiet + loud));
    PeakLimiter limiter(kChannels, kRate);
    const std::vector<float> out = Limit(limiter, in, 1001);
    ASSERT_EQ(out.size(), in.size());

    const int lookahead = limiter.lookahead();
    // The gain each frame got, where the sample is large enough to tell it.
    std::vector<double> gain(in.size() / kChannels, std::nan(""));
    float loudestOut = 0;
    for (std::size_t f = 0; f < gain.size(); ++f) {
        const float x = in[f * kChannels], y = out[f * kChannels];
        loudestOut = std::max(loudestOut, std::fabs(y));
        if (std::fabs(x) > 0.05f) gain[f] = y / x;
        // Both channels get the same gain: the image stays where it was.
        EXPECT_NEAR(out[f * kChannels + 1], -0.5f * y, 1e-6f) << "frame " << f;
    }
    EXPECT_NEAR(loudestOut, PeakLimiter::kCeiling, 1e-3) << "the peaks come out at the ceiling";

    // Unchanged up to the look-ahead before the burst.
    for (int f = 0; f < quiet - lookahead - 1; ++f)
        ASSERT_EQ(out[static_cast<std::size_t>(f) * kChannels], in[static_cast<std::size_t>(f) * kChannels])
            << "frame " << f;
    // The gain is down to the ceiling's share as the burst starts: the fall came before it.
    EXPECT_NEAR(gain[static_cast<std::size_t>(quiet + crest)], PeakLimiter::kCeiling / 3.0, 1e-6);
    // No step anywhere: the fall is spread over the look-ahead.
    double largestStep = 0;
    for (std::size_t f = 1; f < gain.size(); ++f)
        if (!std::isnan(gain[f]) && !std::isnan(gain[f - 1]))
            largestStep = std::max(largestStep, std::fabs(gain[f] - gain[f - 1]));
    EXPECT_LT(largestStep, 2.0 / lookahead);
    // Through the burst, up to its last crest, the gain holds instead of following each wave.
    double low = 1, high = 0;
    for (int f = quiet + lookahead; f < quiet + loud - 4 * crest; ++f) {
        if (std::isnan(gain[static_cast<std::size_t>(f)])) continue;
        low = std::min(low, gain[static_cast<std::size_t>(f)]);
        high = std::max(high, gain[static_cast<std::size_t>(f)]);
    }
    EXPECT_LT(high - low, 1e-6);
    // It recovers gradually, and two seconds on the samples are the input's, bit for bit.
    EXPECT_LT(gain[static_cast<std::size_t>(quiet + loud + kRate / 20 + crest)], 0.9);
    EXPECT_GT(gain[static_cast<std::size_t>(quiet + loud + kRate / 2 + crest)], 0.99);
    for (std::size_t i = static_cast<std::size_t>(quiet + loud + 2 * kRate) * kChannels; i < in.size(); ++i)
        ASSERT_EQ(out[i], in[i]) << "sample " << i;
}

TEST(PeakLimiter, AfterAFlushTheNextStreamStartsAfresh) {
    PeakLimiter limiter(kChannels, kRate);
    (void)Limit(limiter, Sine(kRate / 10, 4.0), 512);
    const std::vector<float> quiet = Sine(kRate / 10, 0.9);
    EXPECT_EQ(Limit(limiter, quiet, 512), quiet);
}

}  // namespace
}  // namespace sonvera
