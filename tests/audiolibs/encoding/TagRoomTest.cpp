// MP3 and MP2 outputs start with room for their tags, so that writing the
// tags after encoding rewrites the start of the file instead of moving all of
// its audio.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "EncodingSupport.h"
#include "MpegFrames.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera::test {
namespace {

constexpr std::size_t kRoom = 4096;

struct RoomCase {
    const char *name;
    const char *fileName;
    int formatCode;
    std::function<void(AudioFile2 &, AudioFile2LameEnc &)> apply;
    const char *encoderPrefix;  // the encoder named in the reserved tag
};

void PrintTo(const RoomCase &c, std::ostream *os) { *os << c.name; }

class TagRoom : public ::testing::TestWithParam<RoomCase> {};

TEST_P(TagRoom, TagsGoInPlaceAndTheAudioStaysWhereItWas) {
    const RoomCase &c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath(c.fileName).toStdString();
    auto writer = MakeWriter();
    auto lame = MakeLameEncoder();
    c.apply(*writer.get(), *lame.get());
    // Long enough that the tag library keeps the padding instead of trimming it.
    EncodeTone(*writer.get(), path, c.formatCode, 40.0, 44100, 2, true);

    const std::string before = ReadBytes(path);
    ASSERT_GT(before.size(), 100 * kRoom);
    ASSERT_EQ(before.substr(0, 4), std::string("ID3\x04", 4));
    const std::vector<MpegFrame> frames = ReadMpegFrames(path);
    ASSERT_FALSE(frames.empty()) << "no audio frame right after the reserved tag";
    EXPECT_EQ(Probe(path).tags["encoder"].rfind(c.encoderPrefix, 0), 0u);

    RegisterAllComponents();
    auto tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
    tags->SetTitle("A Title That Fits");
    tags->SetArtist("Ünïcode Ärtist");
    tags->SetAlbum("Album");
    tags->SetComments(std::string(1500, 'c'));
    tags->SetYear(1999);
    tags->SetTrack(7);
    tags->SetGenre(17);
    tags->SaveTo(path);

    const std::string after = ReadBytes(path);
    ASSERT_EQ(after.size(), before.size() + 128) << "only the ID3v1 tag at the end may be added";
    EXPECT_TRUE(std::equal(before.begin() + kRoom, before.end(), after.begin() + kRoom))
        << "the audio moved or changed";

    ProbeResult probe = Probe(path);
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.tags["title"], "A Title That Fits");
    EXPECT_EQ(probe.tags["artist"], "Ünïcode Ärtist");
    EXPECT_EQ(probe.tags["genre"], "Rock");
    EXPECT_EQ(probe.tags["comment"], std::string(1500, 'c'));
    EXPECT_NEAR(probe.duration, 40.0, DurationTolerance(44100));
    // The LAME tag is still found after the reserved tag: its delay and padding make the length exact.
    if (c.formatCode == outputcode::Mp3) {
        EXPECT_EQ(DecodedFrames(path), 40 * 44100);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Mpeg, TagRoom,
    ::testing::Values(
        RoomCase{"Mp3Cbr", "cbr.mp3", outputcode::Mp3,
                 [](AudioFile2 &w, AudioFile2LameEnc &lame) { ApplyLame(w, lame, 44100, 128, 2, 2); }, "LAME"},
        RoomCase{"Mp3Vbr", "vbr.mp3", outputcode::Mp3,
                 [](AudioFile2 &w, AudioFile2LameEnc &lame) { ApplyLame(w, lame, 44100, 128, 2, 1, 320, 0); }, "LAME"},
        RoomCase{"Mp2", "out.mp2", outputcode::Mp2, [](AudioFile2 &w, AudioFile2LameEnc &) { w.SetMp2(44100, 128, 2); },
                 "Lavc"}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera::test
