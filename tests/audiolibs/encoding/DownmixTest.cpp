// Sources with more channels than the output, written through the writer and
// read back by an independent decoder: each channel comes out at the standard
// downmix level, a sum that would pass full scale is limited without lowering
// the rest of the programme, and the output keeps the source's length.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <tuple>
#include <vector>

#include "EncodingSupport.h"
#include "RecordParameters.h"
#include "SoundAnalysis.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

constexpr double kSilent = -std::numeric_limits<double>::infinity();
constexpr double kLsb16 = 1.0 / 32768;

double Gain(double db) { return std::pow(10.0, db / 20.0); }

struct MixCase {
    const char *name;
    int sourceChannels;  // in the default order: FL FR FC LFE BL BR for six, SL SR after them for eight
    int toneChannel;
    std::vector<double> expectedDb;  // for each output channel
};

std::ostream &operator<<(std::ostream &out, const MixCase &c) { return out << c.name; }

// A -12 dBFS tone on one source channel.
// clang-format off
const MixCase kMixes[] = {
    {"FiveOneFrontLeft",      6, 0, {-12, kSilent}},
    {"FiveOneFrontRight",     6, 1, {kSilent, -12}},
    {"FiveOneCentre",         6, 2, {-15, -15}},
    {"FiveOneLfe",            6, 3, {kSilent, kSilent}},
    {"FiveOneSurroundLeft",   6, 4, {-15, kSilent}},
    {"FiveOneSurroundRight",  6, 5, {kSilent, -15}},
    {"SevenOneSideLeft",      8, 6, {-15, kSilent}},
    {"FourZeroBackCentre",    4, 3, {-18, -18}},
    {"FiveOneToMonoCentre",   6, 2, {-12}},
    {"FiveOneToMonoFront",    6, 0, {-15}},
    {"FiveOneToMonoLfe",      6, 3, {kSilent}},
    {"MonoToStereo",          1, 0, {-12, -12}},
    {"StereoToMonoLeft",      2, 0, {-18}},
};
// clang-format on

class DownmixLevel : public ::testing::TestWithParam<MixCase> {};

TEST_P(DownmixLevel, EachSourceChannelReachesTheOutputAtItsStandardLevel) {
    const MixCase &c = GetParam();
    const int outputChannels = static_cast<int>(c.expectedDb.size());
    const int rate = 44100;
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.wav").toStdString();
    auto writer = MakeWriter();
    writer->SetWavPcm(rate, outputChannels, 16);
    WriteSource(*writer.get(), path, outputcode::Wav, c.sourceChannels, rate, rate,
                [&](long long frame, int channel) { return channel == c.toneChannel ? Sine(frame, -12, rate) : 0.0f; });

    const std::vector<float> decoded = decodedSamples(path);
    ASSERT_EQ(Probe(path).channels, outputChannels);
    const Recording out{decoded, outputChannels, rate};
    ASSERT_EQ(out.frames(), rate);
    for (int channel = 0; channel < outputChannels; ++channel) {
        if (c.expectedDb[static_cast<std::size_t>(channel)] == kSilent) {
            EXPECT_LT(rms(out, 0, out.frames(), channel), Gain(-80)) << "output channel " << channel;
        } else {
            EXPECT_NEAR(sineLevelDb(out, rate / 10, rate - rate / 10, channel),
                        c.expectedDb[static_cast<std::size_t>(channel)], 0.1)
                << "output channel " << channel;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DownmixLevel, ::testing::ValuesIn(kMixes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Downmix, ASumPastFullScaleIsLimitedThereWhileTheQuietPartsKeepTheirMatrixLevel) {
    // All six channels in one phase: 1 s at -20 dBFS, 1 s at -1 dBFS, 3 s at -20 dBFS.
    // Each side sums front, centre and surround: +7.7 dB, past full scale in the loud second.
    const int rate = 44100;
    const long long loudFrom = rate, loudTo = 2 * rate, frames = 5 * rate;
    const auto level = [&](long long frame) { return frame >= loudFrom && frame < loudTo ? -1.0 : -20.0; };
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.wav").toStdString();
    auto writer = MakeWriter();
    writer->SetWavPcm(rate, 2, 16);
    WriteSource(*writer.get(), path, outputcode::Wav, 6, rate, frames,
                [&](long long frame, int) { return Sine(frame, level(frame), rate); });

    const std::vector<float> decoded = decodedSamples(path);
    const Recording out{decoded, 2, rate};
    ASSERT_EQ(out.frames(), frames);
    const double sideWeight = 1 + 2 * M_SQRT1_2;  // front, centre and surround
    const double quietDb = -20 + 20 * std::log10(sideWeight);
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE("output channel " + std::to_string(channel));
        // No run of clipped samples, and the loud second still close to full scale.
        EXPECT_LE(longestRunAtOrBeyond(out, static_cast<float>(32767 * kLsb16), channel), 1);
        const double loudDb = sineLevelDb(out, loudFrom + rate / 10, loudTo - rate / 10, channel);
        EXPECT_LE(loudDb, 0.0);
        EXPECT_GT(loudDb, -0.5);
        // Before the loud second and once the gain has recovered, every sample
        // is the matrix sum of the source, in its place.
        const auto expectMatrixSum = [&](long long begin, long long end) {
            for (long long i = begin; i < end; ++i) {
                const double sum = sideWeight * Sine(i, level(i), rate);
                ASSERT_NEAR(out.at(i, channel), sum, 2 * kLsb16) << "frame " << i;
            }
        };
        expectMatrixSum(0, loudFrom - rate / 50);
        expectMatrixSum(loudTo + 2 * rate, frames);
        EXPECT_NEAR(sineLevelDb(out, rate / 10, loudFrom - rate / 10, channel), quietDb, 0.01);
        EXPECT_NEAR(sineLevelDb(out, loudTo + 2 * rate, frames, channel), quietDb, 0.01);
    }
}

struct LengthCase {
    const char *name;
    const char *extension;
    int formatCode;
    int sourceChannels;
    int inputRate;
    int outputRate;
    std::function<void(AudioFile2 &, AudioFile2LameEnc &)> configure;
};

std::ostream &operator<<(std::ostream &out, const LengthCase &c) { return out << c.name; }

// clang-format off
const LengthCase kLengths[] = {
    {"Wav16",            ".wav",  outputcode::Wav,  6, 44100, 44100, [](auto &w, auto &) { w.SetWavPcm(44100, 2, 16); }},
    {"Wav24Resampled",   ".wav",  outputcode::Wav,  6, 48000, 44100, [](auto &w, auto &) { w.SetWavPcm(44100, 2, 24); }},
    {"WavMonoResampled", ".wav",  outputcode::Wav,  6, 44100, 22050, [](auto &w, auto &) { w.SetWavPcm(22050, 1, 16); }},
    {"Flac16",           ".flac", outputcode::Flac, 6, 44100, 44100, [](auto &w, auto &) { SetFlac(w, 44100, 2, 16, 5); }},
    {"Flac24Resampled",  ".flac", outputcode::Flac, 8, 44100, 48000, [](auto &w, auto &) { SetFlac(w, 48000, 2, 24, 5); }},
    {"Mp3",              ".mp3",  outputcode::Mp3,  6, 44100, 44100, [](auto &w, auto &l) { ApplyLame(w, l, 44100, 128, 2, 2); }},
    {"Mp3Resampled",     ".mp3",  outputcode::Mp3,  6, 48000, 44100, [](auto &w, auto &l) { ApplyLame(w, l, 44100, 192, 2, 2); }},
};
// clang-format on

using LengthParam = std::tuple<LengthCase, double>;  // the case, the source's milliseconds

class DownmixLength : public ::testing::TestWithParam<LengthParam> {};

TEST_P(DownmixLength, ALimitedDownmixKeepsTheSourcesLength) {
    const LengthCase &c = std::get<0>(GetParam());
    const long long frames = std::llround(std::get<1>(GetParam()) / 1000.0 * c.inputRate);
    QTemporaryDir dir;
    const std::string path = dir.filePath(QString("out") + c.extension).toStdString();
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    c.configure(*writer.get(), *lame.get());
    // Loud enough on every channel for the limiter to act throughout.
    WriteSource(*writer.get(), path, c.formatCode, c.sourceChannels, c.inputRate, frames,
                [&](long long frame, int) { return Sine(frame, -1, c.inputRate, 440.0); });

    const long long expected = std::llround(static_cast<double>(frames) * c.outputRate / c.inputRate);
    const long long decoded = DecodedFrames(path);
    if (c.inputRate == c.outputRate)
        EXPECT_EQ(decoded, expected);
    else
        EXPECT_NEAR(static_cast<double>(decoded), static_cast<double>(expected), 1.0) << "a rate change rounds";
}

// A source longer than many encoder frames and one shorter than the limiter's look-ahead.
INSTANTIATE_TEST_SUITE_P(Formats, DownmixLength,
                         ::testing::Combine(::testing::ValuesIn(kLengths), ::testing::Values(1300.3, 3.0)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::lround(std::get<1>(info.param))) + "ms";
                         });

}  // namespace
}  // namespace sonvera::test
