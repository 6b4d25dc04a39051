// The WMA profile list: named as the WMA page shows it, and every profile
// encodes with the sample rate, channels and bitrate it promises.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <iterator>

#include "EncodingSupport.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/WMAFile2.h"

namespace sonvera::test {
namespace {

// One pinned row: the profile number that SetProfileIndex and SetWmaProfile take, the name both
// must show, and the rate, channels and kbps the encoded file must probe with.
struct PinnedProfile {
    int number;
    const char *name;
    int sampleRate;
    int channels;
    int kbps;
};

// Prints only the number, matching the instance names.
std::ostream &operator<<(std::ostream &out, const PinnedProfile &p) { return out << p.number; }

// The profile list as the WMA page offers it, written out: a change to the
// list has to show up here.
// clang-format off
const PinnedProfile kProfiles[] = {
    {1, "24 kbps, 8 kHz, mono (CBR)", 8000, 1, 24},
    {2, "32 kbps, 8 kHz, mono (CBR)", 8000, 1, 32},
    {3, "24 kbps, 8 kHz, stereo (CBR)", 8000, 2, 24},
    {4, "32 kbps, 8 kHz, stereo (CBR)", 8000, 2, 32},
    {5, "24 kbps, 11 kHz, mono (CBR)", 11025, 1, 24},
    {6, "32 kbps, 11 kHz, mono (CBR)", 11025, 1, 32},
    {7, "32 kbps, 11 kHz, stereo (CBR)", 11025, 2, 32},
    {8, "40 kbps, 11 kHz, stereo (CBR)", 11025, 2, 40},
    {9, "24 kbps, 16 kHz, mono (CBR)", 16000, 1, 24},
    {10, "32 kbps, 16 kHz, mono (CBR)", 16000, 1, 32},
    {11, "40 kbps, 16 kHz, mono (CBR)", 16000, 1, 40},
    {12, "32 kbps, 16 kHz, stereo (CBR)", 16000, 2, 32},
    {13, "40 kbps, 16 kHz, stereo (CBR)", 16000, 2, 40},
    {14, "48 kbps, 16 kHz, stereo (CBR)", 16000, 2, 48},
    {15, "24 kbps, 22 kHz, mono (CBR)", 22050, 1, 24},
    {16, "32 kbps, 22 kHz, mono (CBR)", 22050, 1, 32},
    {17, "48 kbps, 22 kHz, mono (CBR)", 22050, 1, 48},
    {18, "32 kbps, 22 kHz, stereo (CBR)", 22050, 2, 32},
    {19, "48 kbps, 22 kHz, stereo (CBR)", 22050, 2, 48},
    {20, "64 kbps, 22 kHz, stereo (CBR)", 22050, 2, 64},
    {21, "32 kbps, 32 kHz, mono (CBR)", 32000, 1, 32},
    {22, "48 kbps, 32 kHz, mono (CBR)", 32000, 1, 48},
    {23, "64 kbps, 32 kHz, mono (CBR)", 32000, 1, 64},
    {24, "48 kbps, 32 kHz, stereo (CBR)", 32000, 2, 48},
    {25, "64 kbps, 32 kHz, stereo (CBR)", 32000, 2, 64},
    {26, "80 kbps, 32 kHz, stereo (CBR)", 32000, 2, 80},
    {27, "96 kbps, 32 kHz, stereo (CBR)", 32000, 2, 96},
    {28, "32 kbps, 44 kHz, mono (CBR)", 44100, 1, 32},
    {29, "48 kbps, 44 kHz, mono (CBR)", 44100, 1, 48},
    {30, "64 kbps, 44 kHz, mono (CBR)", 44100, 1, 64},
    {31, "80 kbps, 44 kHz, mono (CBR)", 44100, 1, 80},
    {32, "96 kbps, 44 kHz, mono (CBR)", 44100, 1, 96},
    {33, "128 kbps, 44 kHz, mono (CBR)", 44100, 1, 128},
    {34, "48 kbps, 44 kHz, stereo (CBR)", 44100, 2, 48},
    {35, "64 kbps, 44 kHz, stereo (CBR)", 44100, 2, 64},
    {36, "80 kbps, 44 kHz, stereo (CBR)", 44100, 2, 80},
    {37, "96 kbps, 44 kHz, stereo (CBR)", 44100, 2, 96},
    {38, "112 kbps, 44 kHz, stereo (CBR)", 44100, 2, 112},
    {39, "128 kbps, 44 kHz, stereo (CBR)", 44100, 2, 128},
    {40, "160 kbps, 44 kHz, stereo (CBR)", 44100, 2, 160},
    {41, "192 kbps, 44 kHz, stereo (CBR)", 44100, 2, 192},
    {42, "256 kbps, 44 kHz, stereo (CBR)", 44100, 2, 256},
    {43, "320 kbps, 44 kHz, stereo (CBR)", 44100, 2, 320},
    {44, "64 kbps, 48 kHz, mono (CBR)", 48000, 1, 64},
    {45, "96 kbps, 48 kHz, mono (CBR)", 48000, 1, 96},
    {46, "128 kbps, 48 kHz, mono (CBR)", 48000, 1, 128},
    {47, "128 kbps, 48 kHz, stereo (CBR)", 48000, 2, 128},
    {48, "160 kbps, 48 kHz, stereo (CBR)", 48000, 2, 160},
    {49, "192 kbps, 48 kHz, stereo (CBR)", 48000, 2, 192},
    {50, "256 kbps, 48 kHz, stereo (CBR)", 48000, 2, 256},
    {51, "320 kbps, 48 kHz, stereo (CBR)", 48000, 2, 320},
};
// clang-format on

ComPtr<WMAFile2> MakeWmaFile() {
    // Registers the components before creating the instance, so a test may call this first.
    RegisterAllComponents();
    return CreateInstance<WMAFile2>(clsid::WMAFile2);
}

TEST(WmaProfileList, EveryProfileIsNamedAsPinnedAndTheWriterDescribesItSo) {
    auto wma = MakeWmaFile();
    auto writer = MakeWriter();
    // The count must equal the 51 pinned rows, so adding or removing a profile fails here before
    // any name is compared.
    ASSERT_EQ(wma->GetProfileCount(), static_cast<int>(std::size(kProfiles)));
    for (const PinnedProfile &p : kProfiles) {
        wma->SetProfileIndex(p.number);
        EXPECT_EQ(wma->GetProfileName(), p.name) << p.number;
        // The writer is put in mode 1 before each profile. Its format text must then equal the
        // pinned name, so the WMA component and the writer describe each profile the same way.
        writer->SetWmaMode(1);
        writer->SetWmaProfile(p.number);
        EXPECT_EQ(writer->GetFormatText(), p.name) << p.number;
    }
    // kProfiles is 0-based and the profile numbers start at 1, so row 38 is profile 39.
    EXPECT_STREQ(kProfiles[38].name, "128 kbps, 44 kHz, stereo (CBR)") << "profile 39 is the default";
}

class WmaProfile : public ::testing::TestWithParam<PinnedProfile> {};

TEST_P(WmaProfile, EncodesWithItsRateChannelsAndBitrate) {
    const PinnedProfile &p = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath("profile.wma").toStdString();
    auto writer = MakeWriter();
    writer->SetWmaMode(1);
    writer->SetWmaProfile(p.number);
    // The input is always 44100 Hz stereo, so for every other profile the writer must convert to
    // the profile's rate and channels, as the probe below checks.
    EncodeTone(*writer.get(), path, outputcode::Wma, 2.0, 44100, 2);

    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.formatName, "asf");
    EXPECT_EQ(probe.codec, "wmav2");
    EXPECT_EQ(probe.sampleRate, p.sampleRate);
    EXPECT_EQ(probe.channels, p.channels);
    // The probe gives bits per second: profile 39 must report 128000.
    EXPECT_EQ(probe.bitRate, p.kbps * 1000LL);
    // The container also counts the silent frame that lets decoders give out the last one.
    EXPECT_NEAR(probe.duration, 2.0, DurationTolerance(p.sampleRate) + 2048.0 / p.sampleRate);
    // The decoded tone must stay within 2 % of kToneHz, so no profile shifts its pitch.
    EXPECT_NEAR(DecodedToneHz(path), kToneHz, kToneHz * 0.02);
}

// Each instance is named by its profile number, for example
// EveryProfile/WmaProfile.EncodesWithItsRateChannelsAndBitrate/39.
INSTANTIATE_TEST_SUITE_P(EveryProfile, WmaProfile, ::testing::ValuesIn(kProfiles),
                         [](const auto &info) { return std::to_string(info.param.number); });

}  // namespace
}  // namespace sonvera::test
