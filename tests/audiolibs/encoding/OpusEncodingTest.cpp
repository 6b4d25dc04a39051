// Opus: the bitrates, modes, complexities and channel counts the Opus page
// offers reach the file, written at 48000 Hz whatever the source's rate, with
// the pre-skip stated so that decoders give back the source's length, and
// the tags saved into it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "EncodingSupport.h"
#include "RecordParameters.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

struct OpusCase {
    int kbps, channels, mode, complexity, sourceRate;
};

std::string CaseName(const OpusCase &c) {
    static const char *const kModes[] = {"vbr", "cvbr", "cbr"};
    return std::to_string(c.kbps) + "kbps_ch" + std::to_string(c.channels) + "_" + kModes[c.mode] + "_complexity" +
           std::to_string(c.complexity) + "_from" + std::to_string(c.sourceRate);
}

void PrintTo(const OpusCase &c, std::ostream *os) { *os << CaseName(c); }

class OpusOutput : public ::testing::TestWithParam<OpusCase> {};

TEST_P(OpusOutput, DecoderReadsBackTheParametersTheSourcesLengthAndTheTags) {
    const OpusCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.opus").toStdString();
    auto writer = MakeWriter();
    test::SetOpus(*writer.get(), c.kbps, c.channels, c.mode, c.complexity);
    constexpr double kSeconds = 1.3;
    EncodeTone(*writer.get(), path, outputcode::Opus, kSeconds, c.sourceRate, 2);
    SaveSampleTags(path);

    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok) << writer->GetFormatText();
    EXPECT_EQ(probe.codec, "opus");
    EXPECT_EQ(probe.sampleRate, 48000);
    EXPECT_EQ(probe.channels, c.channels);
    // FFmpeg's Ogg reader counts the pre-skip (at most 6.5 ms) into the duration it states.
    EXPECT_NEAR(probe.duration, kSeconds, 0.007);
    EXPECT_NEAR(DecodedFrames(path), std::llround(kSeconds * 48000), 1) << "the decoder leaves the pre-skip out";
    if (c.kbps >= 32) {
        EXPECT_NEAR(DecodedToneHz(path), kToneHz, kToneHz * 0.02);
    }
    ExpectSampleTags(probe);
}

INSTANTIATE_TEST_SUITE_P(Values, OpusOutput,
                         ::testing::Values(OpusCase{128, 2, 0, 10, 44100}, OpusCase{64, 1, 1, 5, 48000},
                                           OpusCase{6, 1, 2, 0, 22050}, OpusCase{510, 2, 0, 10, 96000},
                                           OpusCase{96, 2, 2, 3, 8000}, OpusCase{256, 1, 1, 8, 44100}),
                         [](const auto &info) { return CaseName(info.param); });

}  // namespace
}  // namespace sonvera::test
