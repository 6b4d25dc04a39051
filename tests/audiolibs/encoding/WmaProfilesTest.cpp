// The WMA profile list: named as the WMA page shows it, and every profile encodes.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <regex>
#include <set>

#include "EncodingSupport.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/WMAFile2.h"

namespace sonvera::test {
namespace {

constexpr int kProfileCount = 51;

ComPtr<WMAFile2> MakeWmaFile() {
    RegisterAllComponents();
    return CreateInstance<WMAFile2>(clsid::WMAFile2);
}

std::string ProfileName(int number) {
    auto wma = MakeWmaFile();
    wma->SetProfileIndex(number);
    return wma->GetProfileName();
}

TEST(WmaProfileList, Profile39IsTheDefault128kbps44kHzStereo) {
    EXPECT_EQ(MakeWmaFile()->GetProfileCount(), kProfileCount);
    EXPECT_EQ(ProfileName(39), "128 kbps, 44 kHz, stereo (CBR)");
}

TEST(WmaProfileList, NamesAreDistinctAndTheWriterDescribesEachByItsName) {
    auto wma = MakeWmaFile();
    auto writer = MakeWriter();
    std::set<std::string> names;
    for (int i = 1; i <= wma->GetProfileCount(); ++i) {
        wma->SetProfileIndex(i);
        const std::string name = wma->GetProfileName();
        EXPECT_TRUE(names.insert(name).second) << name;
        writer->SetWmaMode(1);
        writer->SetWmaProfile(i);
        EXPECT_EQ(writer->GetFormatText(), name);
    }
}

class WmaProfile : public ::testing::TestWithParam<int> {};

TEST_P(WmaProfile, EncodesWithTheRateChannelsAndBitrateOfItsName) {
    const std::string name = ProfileName(GetParam());
    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, std::regex(R"((\d+) kbps, (\d+) kHz, (mono|stereo) \(CBR\))"))) << name;
    const int kHz = std::stoi(m[2]);
    const int rate = kHz == 11 ? 11025 : kHz == 22 ? 22050 : kHz == 44 ? 44100 : kHz * 1000;

    QTemporaryDir dir;
    const std::string path = dir.filePath("profile.wma").toStdString();
    auto writer = MakeWriter();
    writer->SetWmaMode(1);
    writer->SetWmaProfile(GetParam());
    EncodeTone(*writer.get(), path, outputcode::Wma, 2.0, 44100, 2);

    const ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.formatName, "asf");
    EXPECT_EQ(probe.codec, "wmav2");
    EXPECT_EQ(probe.sampleRate, rate);
    EXPECT_EQ(probe.channels, m[3] == "mono" ? 1 : 2);
    EXPECT_EQ(probe.bitRate, std::stoll(m[1]) * 1000);
    EXPECT_NEAR(probe.duration, 2.0, DurationTolerance(rate));
    EXPECT_NEAR(DecodedToneHz(path), kToneHz, kToneHz * 0.02);
}

INSTANTIATE_TEST_SUITE_P(EveryProfile, WmaProfile, ::testing::Range(1, kProfileCount + 1));

}  // namespace
}  // namespace sonvera::test
