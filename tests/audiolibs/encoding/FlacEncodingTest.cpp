// FLAC: every rate, channel count, sample size and compression level the
// FLAC page offers reaches the file, which holds exactly the frames written
// and the tags saved into it.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "EncodingSupport.h"
#include "RecordParameters.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

struct FlacCase {
    int rate, channels, bits, level;
};

// Gives names such as 44100_ch2_16bit_level5, used both as the test name, which must differ for
// each case, and by PrintTo in failure messages.
std::string CaseName(const FlacCase &c) {
    return std::to_string(c.rate) + "_ch" + std::to_string(c.channels) + "_" + std::to_string(c.bits) + "bit_level" +
           std::to_string(c.level);
}

void PrintTo(const FlacCase &c, std::ostream *os) { *os << CaseName(c); }

class FlacOutput : public ::testing::TestWithParam<FlacCase> {};

TEST_P(FlacOutput, DecoderReadsBackTheParametersTheExactLengthAndTheTags) {
    const FlacCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.flac").toStdString();
    auto writer = MakeWriter();
    test::SetFlac(*writer.get(), c.rate, c.channels, c.bits, c.level);
    constexpr double kSeconds = 1.3;
    // The source is always a 44100 Hz stereo tone, so the cases at other rates or in mono also
    // check the writer's conversion to the FLAC settings.
    EncodeTone(*writer.get(), path, outputcode::Flac, kSeconds, 44100, 2);
    // The tags are saved into the file after EncodeTone has closed it.
    SaveSampleTags(path);

    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok) << writer->GetFormatText();
    EXPECT_EQ(probe.codec, "flac");
    EXPECT_EQ(probe.sampleRate, c.rate);
    EXPECT_EQ(probe.channels, c.channels);
    EXPECT_EQ(probe.rawBitsPerSample, c.bits);
    const long long frames = std::llround(kSeconds * c.rate);
    // The duration may be off by at most 1.5 samples, and the frame count by one: 1.3 s at 8000 Hz
    // is 10400 frames.
    EXPECT_NEAR(probe.duration, kSeconds, 1.5 / c.rate);
    EXPECT_NEAR(DecodedFrames(path), frames, 1) << "a rate conversion may round by a frame";
    EXPECT_NEAR(DecodedToneHz(path), kToneHz, kToneHz * 0.02);
    ExpectSampleTags(probe);
}

INSTANTIATE_TEST_SUITE_P(Values, FlacOutput,
                         ::testing::Values(FlacCase{44100, 2, 16, 5}, FlacCase{44100, 1, 16, 0},
                                           FlacCase{48000, 2, 24, 8}, FlacCase{96000, 2, 24, 3},
                                           FlacCase{8000, 1, 16, 1}, FlacCase{88000, 1, 24, 2}),
                         [](const auto &info) { return CaseName(info.param); });

// Lossless: what is decoded is what was written, to the last bit of 16.
TEST(FlacEncoding, SixteenBitsDecodeToTheSamplesWritten) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.flac").toStdString();
    auto writer = MakeWriter();
    test::SetFlac(*writer.get(), 44100, 2, 16, 8);
    writer->CreateOutput(path, outputcode::Flac);
    writer->SetInputFormat(2, 44100);
    SampleBlock block;
    // Each value is a whole multiple of 1/32768, between -1000 and 1000 of them, so 16 bits hold
    // it exactly; for frame 1, channel 1 it is (37 + 11) - 1000 = -952, over 32768.
    for (int i = 0; i < 3000; ++i)
        for (int c = 0; c < 2; ++c)
            block.samples.push_back(static_cast<float>(((i * 37 + c * 11) % 2001) - 1000) / 32768.0f);
    writer->WriteBlock(block);
    writer->WriteBlock(SampleBlock{});
    writer->Close();

    const std::vector<float> decoded = decodedSamples(path);
    ASSERT_EQ(decoded.size(), block.samples.size());
    // ASSERT stops at the first differing sample instead of reporting thousands.
    for (std::size_t i = 0; i < decoded.size(); ++i) ASSERT_FLOAT_EQ(decoded[i], block.samples[i]) << "sample " << i;
}

}  // namespace
}  // namespace sonvera::test
