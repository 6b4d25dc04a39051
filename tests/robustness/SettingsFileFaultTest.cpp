/*
 * Writes damaged, odd or huge settings files and checks what OutputSettings::Load gives. It then
 * checks that Save keeps every line the user wrote and that a fresh Load reads the saved values
 * back. A second fixture makes the file unwritable (read-only mount, write-protected file, full
 * small tmpfs) or puts a pipe or a folder in its place. There, Load must still give the file's
 * values or the defaults, and Save must leave the file exactly as it was. Each fixture holds a
 * watchdog, so a Load that blocks fails under its own name instead of hanging the run.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "RobustnessSupport.h"
#include "SettingsFileLines.h"
#include "settings/OutputSettings.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

// Every line of the user's file that is not one of ours is still there, in order.
void ExpectUserLinesKept(const std::string &before, const std::string &after) {
    const auto lost = test::FirstLostUserLine(before, after);
    // The lost line is cut to 80 characters so a line from the binary or ten-megabyte cases stays
    // readable in the message.
    EXPECT_FALSE(lost) << "lost the user's line \"" << lost.value_or("").substr(0, 80) << "\"";
}

std::string BinaryBytes(std::size_t size) {
    // A fixed seed gives the same bytes on every run, so a failing case reproduces.
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char &b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string TenMegabytes() {
    std::string text = "; written by hand\n[mine]\n";
    // Numbered entries are appended until the text reaches 10 * 1024 * 1024 = 10485760 bytes. The
    // mp3 section comes last, so Load must read to the end to find 192.
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i) text += "Entry" + std::to_string(i) + "=some value\n";
    return text + "[mp3]\nMp3Bitrate=192\n";
}

struct SettingsCase {
    const char *name;
    std::string text;
    int mp3Bitrate;  // what Load must give
    // What Load must give for WavFrequency.
    int wavFrequency;
};

std::ostream &operator<<(std::ostream &out, const SettingsCase &c) { return out << c.name; }

// The expected values set the parsing rules. An unclosed "[mp3" header does not open a section, so
// Garbage keeps the default 128. In DuplicateKeys the first Mp3Bitrate wins over the lower-case
// and "[MP3]" copies. Keys outside their own section are ignored. Overlong numbers must end at the
// int limits, 2147483647 and -2147483648.
const SettingsCase kCases[] = {
    {"Garbage", "this is not\n an ini ]][[ file\n=\n==\n[\n]\n[mp3\nMp3Bitrate=1\n", 128, 44100},
    {"BinaryBytes", BinaryBytes(4096) + "\n[mp3]\nMp3Bitrate=192\n" + BinaryBytes(512), 192, 44100},
    {"NulBytesInALine", "[wav]\nWavFrequency=8000" + std::string(1, '\0') + "junk\n[mp3]\nMp3Bitrate=64\n", 64, 8000},
    {"DuplicateKeys", "[mp3]\nMp3Bitrate=192\nmp3bitrate=64\n[MP3]\nMp3Bitrate=32\n", 192, 44100},
    {"MissingSections", "Mp3Bitrate=192\nWavFrequency=8000\n[other]\nWavFrequency=11025\n", 128, 44100},
    {"OverlongNumbers", "[mp3]\nMp3Bitrate=99999999999999999999999\n[wav]\nWavFrequency=-99999999999999999\n",
     2147483647, -2147483647 - 1},
    {"CarriageReturnsAndBom", "\xEF\xBB\xBF[mp3]\r\nMp3Bitrate = 160 \r\n; note\r\n", 160, 44100},
    {"LoneCarriageReturns", "[general]\nOutputPath=/music/a \r[mp3]\n[mp3]\nMp3Bitrate=192\r\r\nx\ry\r", 192, 44100},
    {"TenMegabytes", TenMegabytes(), 192, 44100},
};

class SettingsFileTest : public ::testing::TestWithParam<SettingsCase> {
protected:
    Watchdog watchdog{300};
    QTemporaryDir dir;
    // Each test gets its own temporary folder, which QTemporaryDir removes when the fixture is
    // destroyed.
    std::string path() const { return dir.path().toStdString() + "/param.ini"; }
};

TEST_P(SettingsFileTest, LoadGivesSensibleValuesAndSaveKeepsTheUsersLines) {
    const SettingsCase &c = GetParam();
    WriteBytes(path(), c.text);
    OutputSettings s;
    s.SetFilePath(path());
    s.Load();
    EXPECT_EQ(s.Mp3Bitrate, c.mp3Bitrate);
    EXPECT_EQ(s.WavFrequency, c.wavFrequency);
    // No case sets OggQuality, so 500 here is the value a missing key must read as.
    EXPECT_EQ(s.OggQuality, 500) << "a missing key reads as its default";
    EXPECT_FALSE(s.OutputPath.empty());

    // A changed value gives Save something new to write, which the second Load must return as 224.
    s.Mp2Bitrate = 224;
    s.Save();
    const std::string saved = ReadBytes(path());
    // The saved text is compared with the original to check that the user's lines survive next to
    // the rewritten ones.
    ExpectUserLinesKept(c.text, saved);

    OutputSettings again;
    again.SetFilePath(path());
    again.Load();
    EXPECT_EQ(again.Mp2Bitrate, 224) << "the saved value is read back";
    EXPECT_EQ(again.Mp3Bitrate, c.mp3Bitrate);
    EXPECT_EQ(again.OutputPath, s.OutputPath) << "the saved folder is read back";
}

INSTANTIATE_TEST_SUITE_P(Files, SettingsFileTest, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

class SettingsFileFaultTest : public ::testing::Test {
protected:
    // Each of these tests touches a single small file, so a shorter limit than the parameterised
    // suite's 300 s is used.
    Watchdog watchdog{120};
    QTemporaryDir dir;
    std::string folder() const { return dir.path().toStdString() + "/settings"; }
    std::string path() const { return folder() + "/param.ini"; }
    const std::string userText = "; mine\n[mp3]\nMp3Bitrate=192\n[mine]\nKeep=this\n";

    // The folder must exist before a file is written or a mount is placed on it.
    void SetUp() override { fs::create_directories(folder()); }
    // Load reads the file; Save cannot write and leaves it exactly as it was.
    void ExpectReadButUnchanged() {
        OutputSettings s;
        s.SetFilePath(path());
        s.Load();
        EXPECT_EQ(s.Mp3Bitrate, 192);
        // Changing the bitrate before Save means a Save that ignored the failure would change the
        // file's bytes.
        s.Mp3Bitrate = 64;
        s.Save();
        EXPECT_EQ(ReadBytes(path()), userText);
    }
};

TEST_F(SettingsFileFaultTest, AFileOnAReadOnlyFileSystemIsReadAndLeftAlone) {
    WriteBytes(path(), userText);
    ScopedMount readOnly = ScopedMount::ReadOnlyBind(folder());
    // The bind mount can fail without the needed privileges, and the test is then skipped with the
    // mount's own reason.
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.reason();
    ExpectReadButUnchanged();
}

TEST_F(SettingsFileFaultTest, AWriteProtectedFileIsReadAndLeftAlone) {
    WriteBytes(path(), userText);
    fs::permissions(path(), fs::perms::owner_read);
    // A nonempty returned string is the reason the permission change does not take effect, and the
    // test is then skipped.
    const std::string skipped = test::runWithPermissionsApplied([&] { ExpectReadButUnchanged(); });
    if (!skipped.empty()) GTEST_SKIP() << skipped;
}

// A Save that runs out of space must not leave the old file empty or cut short.
TEST_F(SettingsFileFaultTest, AFullDiskDuringSaveKeepsTheOldFileWhole) {
    // A small tmpfs over the settings folder can be filled quickly. It is made before the file is
    // written, so the file lives on it.
    ScopedMount small = ScopedMount::Tmpfs(folder(), 64);
    if (!small.ok()) GTEST_SKIP() << small.reason();
    WriteBytes(path(), userText);
    {
        std::ofstream filler(folder() + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        // 4096-byte blocks are written until a write or flush fails, meaning the mount is full.
        // The stream closes at the brace, before Save runs.
        while (filler.write(block.data(), block.size()) && filler.flush()) {
        }
    }
    ExpectReadButUnchanged();
}

// Opening a pipe for reading waits for a writer; start-up must not.
TEST_F(SettingsFileFaultTest, APipeInPlaceOfTheFileGivesDefaultsWithoutWaiting) {
    // mkfifo puts a named pipe where the settings file would be. The test cannot go on without it,
    // so ASSERT is used.
    ASSERT_EQ(mkfifo(path().c_str(), 0644), 0);
    OutputSettings s;
    s.SetFilePath(path());
    s.Load();
    // 128 is the default Mp3Bitrate, the same value the Garbage case expects.
    EXPECT_EQ(s.Mp3Bitrate, 128);
    s.Save();
    EXPECT_TRUE(fs::is_fifo(path())) << "the pipe is not the program's to replace";
}

TEST_F(SettingsFileFaultTest, AFolderInPlaceOfTheFileGivesDefaults) {
    // A folder under the file's name makes both reading and writing the file impossible.
    fs::create_directory(path());
    OutputSettings s;
    s.SetFilePath(path());
    s.Load();
    EXPECT_EQ(s.Mp3Bitrate, 128);
    s.Save();
    // Save must not remove or replace the folder.
    EXPECT_TRUE(fs::is_directory(path()));
}

}  // namespace
}  // namespace sonvera::robust
