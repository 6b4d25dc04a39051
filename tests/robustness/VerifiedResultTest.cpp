// "OK" is earned: the source was read to its end without an error, every
// write and the tag save succeeded, and the finished output, read back,
// holds what was written. Anything less is "X" with the reason, and no
// output that might pass for whole is left behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "RobustnessSupport.h"
#include "conversion/PartialOutput.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

class VerifiedResultTest : public RunFixture {
protected:
    std::string duration(int i) { return jobs.At(i)->durationText; }
};

TEST_F(VerifiedResultTest, ACutOffSourceEndsXKeepsWhatCouldBeDecodedAndShowsItsRealLength) {
    // lame's file announces 20 s in its Xing header; only its first 32000 bytes are left.
    const std::string whole = MakeToneAt("make/whole.wav", 20.0, {"-c:a", "pcm_s16le"});
    const std::string mp3 = base() + "/make/cut.mp3";
    ASSERT_EQ(test::RunProgram("lame", {"--quiet", "-b", "128", whole, mp3}), 0) << "lame is installed by setup.sh";
    fs::resize_file(mp3, 32000);
    const double decodable = static_cast<double>(test::DecodedFrames(mp3)) / 44100;
    ASSERT_GE(decodable, 1.9);
    ASSERT_LT(decodable, 2.0);
    ASSERT_TRUE(adder.AddSourceFile(mp3, false));
    ASSERT_EQ(duration(0), "00:00:20.0") << "what the header announces";
    host.format = OutputFormat::Wav;

    Convert();

    EXPECT_EQ(status(0), "X");
    EXPECT_EQ(reason(0),
              "The source ends at 00:00:01.9 of the 00:00:20.0 its header announces; what could be read "
              "is kept in \"" +
                  host.folder + "cut.wav\"");
    EXPECT_EQ(duration(0), "00:00:01.9");
    EXPECT_NEAR(test::Probe(host.folder + "cut.wav").duration, decodable, 0.05) << "what could be decoded is kept";
}

// Real files as the common encoders make them convert without a false alarm:
// their headers' lengths and what they decode to agree within the margin.
struct EncoderCase {
    const char *name;
    const char *program;
    std::vector<std::string> args;  // IN and OUT stand for the paths
    const char *extension;
};

void PrintTo(const EncoderCase &c, std::ostream *os) { *os << c.name; }

const EncoderCase kEncoderCases[] = {
    {"LameCbr", "lame", {"--quiet", "-b", "128", "IN", "OUT"}, ".mp3"},
    {"LameVbr", "lame", {"--quiet", "-V", "2", "IN", "OUT"}, ".mp3"},
    {"LameAbrTagged", "lame", {"--quiet", "--abr", "160", "--tt", "Title", "--ta", "Artist", "IN", "OUT"}, ".mp3"},
    {"Twolame", "twolame", {"--quiet", "-b", "192", "IN", "OUT"}, ".mp2"},
    {"OggencQuality", "oggenc", {"--quiet", "-q", "5", "IN", "-o", "OUT"}, ".ogg"},
    {"OggencBitrate", "oggenc", {"--quiet", "-b", "96", "IN", "-o", "OUT"}, ".ogg"},
    {"SoxWav", "sox", {"IN", "-b", "24", "OUT"}, ".wav"},
    {"SoxOgg", "sox", {"IN", "OUT"}, ".ogg"},
    {"SoxMp3", "sox", {"IN", "-C", "-2.5", "OUT"}, ".mp3"},
    {"FfmpegMp3Vbr", "ffmpeg", {"-v", "error", "-i", "IN", "-c:a", "libmp3lame", "-q:a", "3", "OUT"}, ".mp3"},
    {"FfmpegMp2", "ffmpeg", {"-v", "error", "-i", "IN", "-c:a", "mp2", "OUT"}, ".mp2"},
    {"FfmpegWma", "ffmpeg", {"-v", "error", "-i", "IN", "-c:a", "wmav2", "OUT"}, ".wma"},
    {"FfmpegOgg", "ffmpeg", {"-v", "error", "-i", "IN", "-c:a", "libvorbis", "OUT"}, ".ogg"},
    {"Mpcenc", "mpcenc", {"--silent", "IN", "OUT"}, ".mpc"},
};

class EncoderTest : public VerifiedResultTest, public ::testing::WithParamInterface<EncoderCase> {};

TEST_P(EncoderTest, ARealFileConvertsWithoutAFalseAlarm) {
    const EncoderCase &c = GetParam();
    const std::string wav = MakeToneAt("make/source.wav", 3.0, {"-c:a", "pcm_s16le"});
    const std::string made = base() + "/in/source" + c.extension;
    fs::create_directories(base() + "/in");
    std::vector<std::string> args;
    for (const std::string &arg : c.args) args.push_back(arg == "IN" ? wav : arg == "OUT" ? made : arg);
    ASSERT_EQ(test::RunProgram(c.program, args), 0) << c.program << " is installed by setup.sh";
    ASSERT_TRUE(adder.AddSourceFile(made, false));
    host.format = OutputFormat::Ogg;  // its length is read from its last page

    Convert();

    ASSERT_EQ(status(0), "OK") << reason(0);
    EXPECT_NEAR(test::Probe(host.folder + "source.ogg").duration, 3.0, 0.1);
}

INSTANTIATE_TEST_SUITE_P(Encoders, EncoderTest, ::testing::ValuesIn(kEncoderCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(VerifiedResultTest, AReadErrorMidSourceFailsTheJobAndLeavesNothing) {
    AddTone("in/a.wav", 4.0, {"-c:a", "pcm_s16le"});
    AddTone("in/b.wav", 1.0, {"-c:a", "pcm_s16le"});
    hooked.hooks.beforeRead = [](const std::string &source, int block) {
        if (block == 2 && test::EndsWith(source, "/a.wav"))
            throw ComponentError(hr::E_FAIL_, "AudioFile2", "Read error at 00:00:02.0: Input/output error");
    };
    Convert();
    EXPECT_EQ(status(0), "X");
    EXPECT_EQ(reason(0), "Read error at 00:00:02.0: Input/output error");
    EXPECT_EQ(status(1), "OK") << reason(1);
    EXPECT_EQ(FilesUnder(host.folder), std::vector<std::string>{"b.mp3"});
}

// Makes a WAV file's data chunk say it holds half of what it holds.
void HalveWavData(const std::string &path) {
    std::string bytes = test::ReadBytes(path);
    const auto data = bytes.find("data");
    ASSERT_NE(data, std::string::npos);
    std::uint32_t size = 0;
    std::memcpy(&size, bytes.data() + data + 4, 4);
    size /= 2;
    std::memcpy(bytes.data() + data + 4, &size, 4);
    test::WriteBytes(path, bytes);
}

// The output is damaged once it is written and tagged: the reader that
// checks it finds less than was written, or cannot read it at all.
TEST_F(VerifiedResultTest, AnOutputThatDoesNotHoldWhatWasWrittenIsNotOK) {
    AddTone("in/short.wav", 3.0, {"-c:a", "pcm_s16le"});
    AddTone("in/broken.wav", 3.0, {"-c:a", "pcm_s16le"});
    host.format = OutputFormat::Wav;  // 16-bit PCM: its data chunk's size says how long it is
    hooked.hooks.beforeOpen = [](const std::string &path) {
        if (path.find(".short.") != std::string::npos) HalveWavData(path);
        if (path.find(".broken.") != std::string::npos) test::WriteBytes(path, std::string(4096, 'x'));
    };
    Convert();
    EXPECT_EQ(status(0), "X");
    EXPECT_EQ(reason(0), "The finished output holds 00:00:01.5 of the 00:00:03.0 written to it");
    EXPECT_EQ(status(1), "X");
    EXPECT_EQ(reason(1).rfind("The finished output cannot be read back: ", 0), 0u) << reason(1);
    EXPECT_EQ(reason(1).find(".sonvera-part-"), std::string::npos) << "the user knows the output by its name";
    EXPECT_TRUE(FilesUnder(host.folder).empty());
}

// Writes a file until not one more byte fits.
void FillDisk(const std::string &path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const std::string block(4096, '\0');
    while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
    }
    while (::write(fd, block.data(), 1) == 1) {
    }
    ::close(fd);
}

struct TagWriteCase {
    const char *name;
    OutputFormat format;
    const char *extension;
};

void PrintTo(const TagWriteCase &c, std::ostream *os) { *os << c.name; }

class FullDiskAtTagsTest : public VerifiedResultTest, public ::testing::WithParamInterface<TagWriteCase> {};

// The disk fills up between the audio and the tags, which need far more room
// than the output has: the job ends "X" with the system's reason under the
// output's own name, and nothing is left behind.
TEST_P(FullDiskAtTagsTest, FailsWithTheReasonAndLeavesNothing) {
    const TagWriteCase &c = GetParam();
    fs::create_directories(host.folder);
    ScopedMount small = ScopedMount::Tmpfs(host.folder, 1024);
    if (!small.ok()) GTEST_SKIP() << small.reason();
    AddTone("in/song.wav", 2.0, {"-c:a", "pcm_s16le"});
    jobs.At(0)->tags.title = "A title long enough to need room " + std::string(3000, 't');
    jobs.At(0)->tags.comments = std::string(20000, 'c');
    host.format = c.format;
    hooked.hooks.beforeSaveTags = [this](const std::string &) { FillDisk(host.folder + "filler"); };

    Convert();

    fs::remove(host.folder + "filler");
    EXPECT_EQ(status(0), "X");
    EXPECT_EQ(reason(0), "The tags could not be written: Cannot write the tags of \"" + host.folder + "song" +
                             c.extension + "\": No space left on device");
    EXPECT_EQ(FilesUnder(host.folder), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDiskAtTagsTest,
                         ::testing::Values(TagWriteCase{"Mp3", OutputFormat::Mp3, ".mp3"},
                                           TagWriteCase{"Wma", OutputFormat::Wma, ".wma"},
                                           TagWriteCase{"Ogg", OutputFormat::Ogg, ".ogg"},
                                           TagWriteCase{"Mp2", OutputFormat::Mp2, ".mp2"}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera::robust
