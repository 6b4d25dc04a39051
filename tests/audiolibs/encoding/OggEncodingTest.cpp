// Ogg Vorbis: nominal bitrate, bitrate bounds, quality and quality within
// bounds, as the OGG page's values reach SetOgg; and the stream serials of
// Ogg outputs.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>

#include "EncodingSupport.h"
#include "RecordParameters.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

// The bitrate fields of the Vorbis identification header (bit/s, 0 = unset).
struct VorbisHeader {
    bool found = false;
    int maximum = 0, nominal = 0, minimum = 0;
};

VorbisHeader ReadVorbisHeader(const std::string &path) {
    const std::string data = ReadBytes(path);
    VorbisHeader header;
    const auto at = data.find("\x01vorbis");
    if (at == std::string::npos || at + 28 > data.size()) return header;
    const auto field = [&](std::size_t offset) {
        std::int32_t value = 0;
        for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(data[at + offset + i]);
        return value > 0 ? value : 0;
    };
    header.found = true;
    header.maximum = field(16);
    header.nominal = field(20);
    header.minimum = field(24);
    return header;
}

struct OggCase {
    int rate, channels, nominal, minimum, maximum, quality;
};

std::string CaseName(const OggCase &c) {
    std::string name = std::to_string(c.rate) + "_ch" + std::to_string(c.channels);
    if (c.quality >= 0)
        name += "_q" + std::to_string(c.quality);
    else
        name += "_nominal" + std::to_string(c.nominal);
    if (c.minimum || c.maximum) name += "_min" + std::to_string(c.minimum) + "_max" + std::to_string(c.maximum);
    return name;
}

void PrintTo(const OggCase &c, std::ostream *os) { *os << CaseName(c); }

class OggOutput : public ::testing::TestWithParam<OggCase> {};

TEST_P(OggOutput, DecoderReadsBackRateChannelsDurationAndTheBitrateFields) {
    const OggCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("out.ogg").toStdString();
    auto writer = MakeWriter();
    writer->SetOgg(c.rate, c.channels, c.nominal, c.minimum, c.maximum, c.quality);
    EncodeTone(*writer.get(), path, outputcode::Ogg, 2.0, 44100, 2);

    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok) << writer->GetFormatText();
    EXPECT_EQ(probe.codec, "vorbis");
    EXPECT_EQ(probe.sampleRate, c.rate);
    EXPECT_EQ(probe.channels, c.channels);
    EXPECT_NEAR(probe.duration, 2.0, DurationTolerance(c.rate));
    EXPECT_NEAR(DecodedToneHz(path), kToneHz, kToneHz * 0.02);

    const VorbisHeader header = ReadVorbisHeader(path);
    ASSERT_TRUE(header.found);
    if (c.quality < 0) {
        EXPECT_EQ(header.nominal, c.nominal * 1000);
    }
    EXPECT_EQ(header.minimum, c.minimum * 1000);
    EXPECT_EQ(header.maximum, c.maximum * 1000);
}

INSTANTIATE_TEST_SUITE_P(
    Values, OggOutput,
    ::testing::Values(
        // Every listed rate, every listed nominal bitrate.
        OggCase{8000, 1, 8, 0, 0, -1}, OggCase{8000, 2, 16, 0, 0, -1}, OggCase{11025, 1, 24, 0, 0, -1},
        OggCase{16000, 2, 32, 0, 0, -1}, OggCase{24000, 2, 48, 0, 0, -1}, OggCase{22050, 2, 56, 0, 0, -1},
        OggCase{22050, 1, 64, 0, 0, -1}, OggCase{32000, 2, 96, 0, 0, -1}, OggCase{48000, 1, 112, 0, 0, -1},
        OggCase{44100, 2, 128, 0, 0, -1}, OggCase{48000, 2, 160, 0, 0, -1}, OggCase{44100, 2, 192, 0, 0, -1},
        OggCase{32000, 2, 224, 0, 0, -1}, OggCase{44100, 2, 256, 0, 0, -1}, OggCase{48000, 2, 320, 0, 0, -1},
        // Variable bitrate within bounds.
        OggCase{8000, 1, 16, 8, 24, -1}, OggCase{44100, 2, 128, 112, 160, -1}, OggCase{44100, 2, 256, 224, 320, -1},
        OggCase{48000, 2, 64, 48, 96, -1},
        // Every listed quality; the high rates only have quality modes.
        OggCase{44100, 2, 128, 0, 0, 100}, OggCase{44100, 2, 128, 0, 0, 200}, OggCase{44100, 1, 128, 0, 0, 300},
        OggCase{22050, 2, 128, 0, 0, 400}, OggCase{44100, 2, 128, 0, 0, 500}, OggCase{48000, 2, 128, 0, 0, 600},
        OggCase{16000, 1, 128, 0, 0, 700}, OggCase{88000, 2, 128, 0, 0, 800}, OggCase{96000, 2, 128, 0, 0, 900},
        OggCase{44100, 2, 128, 0, 0, 1000}, OggCase{44100, 2, 128, 0, 0, 550},
        // Quality and bounds at once.
        OggCase{44100, 2, 128, 128, 192, 500}, OggCase{44100, 2, 128, 96, 160, 100}),
    [](const auto &info) { return CaseName(info.param); });

// Eight seconds of noise: hard to code, so the encoder spends what it may.
long long NoiseBitrate(AudioFile2 &writer, const std::string &path) {
    writer.CreateOutput(path, outputcode::Ogg);
    writer.SetInputFormat(2, 44100);
    std::minstd_rand random(7);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    for (int block = 0; block < 16; ++block) {
        SampleBlock noise;
        noise.samples.resize(2 * 22050);
        for (float &value : noise.samples) value = sample(random);
        writer.WriteBlock(noise);
    }
    writer.Close();
    EXPECT_NEAR(Probe(path).duration, 8.0, DurationTolerance(44100));
    return static_cast<long long>(std::filesystem::file_size(path)) * 8 / 8000;
}

TEST(OggEncoding, QualityAndItsBoundsChangeWhatIsWritten) {
    QTemporaryDir dir;
    auto writer = MakeWriter();
    const auto encode = [&](const std::string &name, int nominal, int minimum, int maximum, int quality) {
        writer->SetOgg(44100, 2, nominal, minimum, maximum, quality);
        return NoiseBitrate(*writer.get(), dir.filePath(QString::fromStdString(name)).toStdString());
    };
    const long long low = encode("low.ogg", 128, 0, 0, 100);
    const long long high = encode("high.ogg", 128, 0, 0, 1000);
    const long long capped = encode("capped.ogg", 128, 96, 160, 1000);
    const long long nominal = encode("nominal.ogg", 96, 0, 0, -1);
    const long long bounded = encode("bounded.ogg", 192, 160, 224, -1);
    EXPECT_LT(low, high);
    // The encoder may spend its one-second reservoir on top of the maximum once.
    EXPECT_LT(capped, 160 * 9 / 8 + 8) << "quality 1000 is kept near its maximum of 160 kbps, uncapped " << high;
    EXPECT_NEAR(nominal, 96, 10);
    EXPECT_GE(bounded, 160);
    EXPECT_LT(bounded, 224 * 9 / 8 + 8);
}

// Outputs that are chained (joined one after the other, as streaming and
// some players do) need a stream serial each: the pages of one say which
// stream they belong to.
TEST(OggEncoding, EveryOutputHasAStreamSerialOfItsOwn) {
    QTemporaryDir dir;
    auto writer = MakeWriter();
    std::set<std::uint32_t> serials;
    int outputs = 0;
    for (const int code : {outputcode::Ogg, outputcode::Opus}) {
        if (code == outputcode::Ogg)
            writer->SetOgg(44100, 2, 128, 0, 0, -1);
        else
            SetOpus(*writer.get(), 64, 2, 0, 10);
        for (int i = 0; i < 3; ++i, ++outputs) {
            const std::string path = dir.filePath(QString("out%1.ogg").arg(outputs)).toStdString();
            EncodeTone(*writer.get(), path, code, 0.2);
            std::ifstream file(path, std::ios::binary);
            std::array<unsigned char, 18> head{};
            ASSERT_TRUE(file.read(reinterpret_cast<char *>(head.data()), head.size())) << path;
            ASSERT_EQ(std::string(head.begin(), head.begin() + 4), "OggS");
            serials.insert(head[14] | head[15] << 8 | head[16] << 16 | static_cast<std::uint32_t>(head[17]) << 24);
        }
    }
    EXPECT_EQ(serials.size(), static_cast<std::size_t>(outputs));
}

}  // namespace
}  // namespace sonvera::test
