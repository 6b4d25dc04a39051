// An M4A source without an edit list but with an iTunes gapless item
// ("iTunSMPB"): FFmpeg skips the priming the item states, and the reader
// ends the audio where the item says, before the encoder's padding. An item
// whose counts do not add up to the stream's frames is not trusted.
#include <gtest/gtest.h>

#include <taglib/mp4file.h>

#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

#include "OpenSource.h"
#include "TestSupport.h"

namespace sonvera::test {
namespace {

constexpr int kRate = 44100;
constexpr long long kFrames = kRate + 333;

// AAC frames in the file's only stream, by ffprobe.
long long PacketCount(const std::string &path) {
    std::string out;
    if (RunProgram("ffprobe",
                   {"-v", "error", "-select_streams", "a:0", "-show_entries", "stream=nb_frames", "-of",
                    "default=nw=1:nk=1", path},
                   &out) != 0)
        return -1;
    return std::atoll(out.c_str());
}

void AddItem(const std::string &path, long long priming, long long padding, long long length) {
    char text[160];
    std::snprintf(text, sizeof text,
                  " 00000000 %08llX %08llX %016llX 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
                  "00000000",
                  priming, padding, length);
    TagLib::MP4::File file(path.c_str());
    ASSERT_TRUE(file.isValid());
    file.tag()->setItem("----:com.apple.iTunes:iTunSMPB", TagLib::MP4::Item(TagLib::StringList(text)));
    ASSERT_TRUE(file.save());
}

class GaplessItemSource : public ::testing::Test {
protected:
    void SetUp() override {
        path = dir.filePath("source.m4a").toStdString();
        MakeTone(path, 2.0, kRate, 2,
                 {"-af", "atrim=end_sample=" + std::to_string(kFrames), "-c:a", "aac", "-b:a", "128k", "-f", "ipod",
                  "-use_editlist", "0"});
        packets = PacketCount(path);
        ASSERT_GT(packets * 1024, kFrames + 1024);
    }

    QTemporaryDir dir;
    std::string path;
    long long packets = 0;
};

TEST_F(GaplessItemSource, TheStatedLengthEndsTheAudio) {
    AddItem(path, 1024, packets * 1024 - 1024 - kFrames, kFrames);
    OpenSource source(path);
    EXPECT_EQ(source.length(), kFrames);
    EXPECT_EQ(source.readAllFrames(), kFrames);
}

TEST_F(GaplessItemSource, AnItemThatDoesNotAddUpIsIgnored) {
    // Left over from a longer version of the audio.
    AddItem(path, 1024, packets * 1024 - 1024 - kFrames, kFrames - 500);
    OpenSource source(path);
    EXPECT_GT(source.length(), kFrames);
    EXPECT_GT(source.readAllFrames(), kFrames);
}

}  // namespace
}  // namespace sonvera::test
