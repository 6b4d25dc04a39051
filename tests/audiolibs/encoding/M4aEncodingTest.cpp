// M4A: AAC from FFmpeg's own encoder in an MP4 file whose index (moov) comes
// before the audio, at every bitrate or quality, rate and channel count the
// M4A page offers; the priming is recorded so that the stated duration is
// the source's, and the tags are MP4 atoms.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "EncodingSupport.h"
#include "RecordParameters.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

struct M4aCase {
    int rate, channels, kbps, quality;
};

std::string CaseName(const M4aCase &c) {
    return std::to_string(c.rate) + "_ch" + std::to_string(c.channels) +
           (c.quality < 0 ? "_" + std::to_string(c.kbps) + "kbps" : "_q" + std::to_string(c.quality));
}

void PrintTo(const M4aCase &c, std::ostream *os) { *os << CaseName(c); }

// Where the top-level boxes start: the index must come before the audio.
std::size_t BoxAt(const std::string &data, const char *type) {
    std::size_t at = 0;
    while (at + 8 <= data.size()) {
        const auto byte = [&](std::size_t i) {
            return static_cast<std::uint64_t>(static_cast<unsigned char>(data[at + i]));
        };
        std::uint64_t size = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (data.compare(at + 4, 4, type) == 0) return at;
        if (size == 1 && at + 16 <= data.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i) size = size << 8 | byte(static_cast<std::size_t>(i));
        }
        if (size < 8) break;
        at += size;
    }
    return std::string::npos;
}

class M4aOutput : public ::testing::TestWithParam<M4aCase> {};

TEST_P(M4aOutput, DecoderReadsBackTheParametersTheSourcesLengthAndTheTags) {
    const M4aCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.m4a").toStdString();
    auto writer = MakeWriter();
    test::SetM4a(*writer.get(), c.rate, c.channels, c.kbps, c.quality);
    constexpr double kSeconds = 1.3;
    EncodeTone(*writer.get(), path, outputcode::M4a, kSeconds, 44100, 2);
    SaveSampleTags(path);

    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok) << writer->GetFormatText();
    EXPECT_EQ(probe.codec, "aac");
    EXPECT_EQ(probe.sampleRate, c.rate);
    EXPECT_EQ(probe.channels, c.channels);
    EXPECT_NEAR(probe.duration, kSeconds, 1.5 / c.rate) << "the edit list leaves out the priming and the padding";
    if (c.quality < 0) {
        EXPECT_NEAR(probe.bitRate / 1000.0, c.kbps, c.kbps * 0.25 + 4);
    }
    EXPECT_NEAR(DecodedToneHz(path), kToneHz, kToneHz * 0.02);
    ExpectSampleTags(probe);

    const std::string data = ReadBytes(path);
    const std::size_t moov = BoxAt(data, "moov"), mdat = BoxAt(data, "mdat");
    ASSERT_NE(moov, std::string::npos);
    ASSERT_NE(mdat, std::string::npos);
    EXPECT_LT(moov, mdat) << "the index comes first, after the tags were saved too";
}

INSTANTIATE_TEST_SUITE_P(Values, M4aOutput,
                         ::testing::Values(M4aCase{44100, 2, 128, -1}, M4aCase{48000, 1, 64, -1},
                                           M4aCase{22050, 2, 32, -1}, M4aCase{96000, 2, 256, -1},
                                           M4aCase{44100, 2, 128, 5}, M4aCase{32000, 1, 128, 10},
                                           M4aCase{16000, 1, 128, 1}),
                         [](const auto &info) { return CaseName(info.param); });

// Quality mode spends bits by quality: the best spends more than the smallest.
TEST(M4aEncoding, AHigherQualityMakesALargerFile) {
    QTemporaryDir dir;
    auto writer = MakeWriter();
    const auto size = [&](int quality) {
        const std::string path = dir.filePath(QString("q%1.m4a").arg(quality)).toStdString();
        test::SetM4a(*writer.get(), 44100, 2, 128, quality);
        EncodeTone(*writer.get(), path, outputcode::M4a, 1.0, 44100, 2, true);
        return ReadBytes(path).size();
    };
    EXPECT_LT(size(1), size(10));
}

}  // namespace
}  // namespace sonvera::test
