// Rate changes written through the writer as 32-bit WAV and read back by an
// independent decoder: the passband stays flat to 20 kHz, a tone above the
// new Nyquist frequency does not fold back below it, and a tone near the old
// one leaves no image above it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "EncodingSupport.h"
#include "SoundAnalysis.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

constexpr double kToneDb = -6;

struct RateCase {
    const char *name;
    int sourceRate;
    int outputRate;
    double toneHz;      // in the source
    double measuredHz;  // in the output: the tone itself, or where it would fold or image
    // The tone itself: its level within this many dB of the source's.
    // Elsewhere: at most this many dB below the source's tone.
    double boundDb;
};

std::ostream &operator<<(std::ostream &out, const RateCase &c) { return out << c.name; }

// clang-format off
const RateCase kRates[] = {
    {"Down1k",           96000, 44100,  1000,  1000, 0.01},
    {"Down10k",          96000, 44100, 10000, 10000, 0.01},
    {"Down20k",          96000, 44100, 20000, 20000, 0.01},
    {"Down22k1Folds",    96000, 44100, 22100, 22000, -100},
    {"Down23kFolds",     96000, 44100, 23000, 21100, -100},
    {"Down24kFolds",     96000, 44100, 24000, 20100, -100},
    {"Up1k",             44100, 48000,  1000,  1000, 0.01},
    {"Up20k",            44100, 48000, 20000, 20000, 0.01},
    {"Up21kImages",      44100, 48000, 21000, 23100, -100},
    {"Up22kImages",      44100, 48000, 22000, 22100, -100},
};
// clang-format on

class RateChange : public ::testing::TestWithParam<RateCase> {};

TEST_P(RateChange, KeepsThePassbandFlatAndNothingFoldsBackOrImages) {
    const RateCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.wav").toStdString();
    auto writer = MakeWriter();
    writer->SetWavPcm(c.outputRate, 1, 32);
    WriteSource(*writer.get(), path, outputcode::Wav, 1, c.sourceRate, 2LL * c.sourceRate,
                [&](long long frame, int) { return Sine(frame, kToneDb, c.sourceRate, c.toneHz); });

    const std::vector<float> decoded = decodedSamples(path);
    const Recording out{decoded, 1, c.outputRate};
    ASSERT_EQ(out.frames(), 2LL * c.outputRate);
    // The middle second: whole cycles of every whole-hertz frequency, away from the edges.
    const std::int64_t begin = c.outputRate / 2, end = begin + c.outputRate;
    const double relativeDb = 20 * std::log10(toneAmplitude(out, c.measuredHz, begin, end)) - kToneDb;
    if (c.measuredHz == c.toneHz)
        EXPECT_NEAR(relativeDb, 0.0, c.boundDb);
    else
        EXPECT_LT(relativeDb, c.boundDb);
}

INSTANTIATE_TEST_SUITE_P(Tones, RateChange, ::testing::ValuesIn(kRates),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera::test
