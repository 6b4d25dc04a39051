/*
 * Checks that a conversion run never harms its sources. A source that is deleted, made unreadable,
 * or replaced by a pipe or folder after it was added must fail alone while the next job still
 * converts. An output whose name would land on the source, through the same folder spelled another
 * way or through a link, must get a numbered name instead. Each test adds tones through
 * RunFixture, changes the file system, calls Convert and then reads each job's status and reason.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "RobustnessSupport.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

class SourceSafetyTest : public RunFixture {
protected:
    // Two sources; the first is changed by `spoil` after adding. The second must still convert.
    void ConvertWithFirstSpoiled(const std::function<void(const std::string &)> &spoil) {
        const std::string first = AddTone("in/first.wav", 0.5, {"-c:a", "pcm_s16le"});
        AddTone("in/second.wav", 0.5, {"-c:a", "pcm_s16le"});
        // The change comes after adding, so the job list holds a path that was valid when it was
        // added.
        spoil(first);
        Convert();
        EXPECT_EQ(status(0), "X");
        EXPECT_NE(reason(0).find("Cannot open the source"), std::string::npos) << reason(0);
        EXPECT_EQ(status(1), "OK") << reason(1);
        // The failed job must leave no output under its own name, whole or partial.
        EXPECT_FALSE(fs::exists(host.folder + "first.mp3"));
        ExpectEveryOutputDecodes();
    }
};

TEST_F(SourceSafetyTest, ASourceDeletedAfterAddingFailsAlone) {
    ConvertWithFirstSpoiled([](const std::string &path) { fs::remove(path); });
}

TEST_F(SourceSafetyTest, ASourceMadeUnreadableAfterAddingFailsAlone) {
    PermissionsApply permissions;
    // The test is skipped where removing all permissions would not stop the file from being read.
    if (!permissions.ok()) GTEST_SKIP() << permissions.reason();
    ConvertWithFirstSpoiled([](const std::string &path) { fs::permissions(path, fs::perms::none); });
}

// Opening a pipe for reading waits for a writer that never comes.
TEST_F(SourceSafetyTest, ASourceReplacedByAPipeFailsWithoutWaiting) {
    ConvertWithFirstSpoiled([](const std::string &path) {
        // The file is removed first because mkfifo fails on a path that already exists.
        fs::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    });
}

TEST_F(SourceSafetyTest, ASourceReplacedByAFolderFailsAlone) {
    ConvertWithFirstSpoiled([](const std::string &path) {
        // The same removal is needed before create_directory can take the path.
        fs::remove(path);
        fs::create_directory(path);
    });
}

struct SameTarget {
    const char *name;
    OutputFormat format;
    const char *source;        // relative to the test folder
    const char *outputFolder;  // the same folder, spelled another way
};

std::ostream &operator<<(std::ostream &out, const SameTarget &c) { return out << c.name; }

// Every outputFolder resolves to base()/music, the folder holding the source: directly, through
// ".", through "..", or through the "linked" symlink made in the test.
const SameTarget kSameTargets[] = {
    {"Mp3InItsOwnFolder", OutputFormat::Mp3, "music/song.mp3", "music/"},
    {"WavInItsOwnFolder", OutputFormat::Wav, "music/song.wav", "music/"},
    {"OggThroughADotFolder", OutputFormat::Ogg, "music/song.ogg", "music/./"},
    {"WmaThroughALinkedFolder", OutputFormat::Wma, "music/song.wma", "linked/"},
    {"Mp2ThroughTheParent", OutputFormat::Mp2, "music/song.mp2", "music/../music/"},
};

class SameTargetTest : public RunFixture, public ::testing::WithParamInterface<SameTarget> {};

// The output name a source would get is its own name: numbering must avoid it.
TEST_P(SameTargetTest, TheSourceIsNeverOverwritten) {
    const SameTarget &c = GetParam();
    const std::string source = AddTone(c.source, 1.0, {});
    // The link is made for every case, but only WmaThroughALinkedFolder's output folder goes
    // through it.
    fs::create_directory_symlink(base() + "/music", base() + "/linked");
    // The source bytes are read before Convert so any write to them shows as a difference.
    const std::string before = ReadBytes(source);
    host.folder = base() + "/" + c.outputFolder;
    host.format = c.format;

    Convert();

    EXPECT_EQ(status(0), "OK") << reason(0);
    EXPECT_EQ(ReadBytes(source), before) << "the source was changed";
    // For "music/song.mp3" the expected output is base()/music/song_1.mp3, the source's name plus
    // "_1".
    const std::string numbered = base() + "/music/song_1" + fs::path(c.source).extension().string();
    EXPECT_TRUE(test::Probe(numbered).ok) << numbered;
}

INSTANTIATE_TEST_SUITE_P(Targets, SameTargetTest, ::testing::ValuesIn(kSameTargets),
                         [](const auto &info) { return std::string(info.param.name); });

// A link in the output folder with the output's name points at the source.
TEST_F(SourceSafetyTest, ALinkUnderTheOutputNameLeavesItsTargetAlone) {
    const std::string source = AddTone("in/song.wav", 1.0, {"-c:a", "pcm_s16le"});
    fs::create_directories(host.folder);
    // The link under the output's own name points at the source, so writing through it would
    // overwrite the source.
    fs::create_symlink(source, host.folder + "song.wav");
    const std::string before = ReadBytes(source);
    host.format = OutputFormat::Wav;

    Convert();

    EXPECT_EQ(status(0), "OK") << reason(0);
    EXPECT_EQ(ReadBytes(source), before);
    // The link must still be a link, neither replaced by nor followed to the output.
    EXPECT_TRUE(fs::is_symlink(host.folder + "song.wav"));
    EXPECT_TRUE(test::Probe(host.folder + "song_1.wav").ok);
}

}  // namespace
}  // namespace sonvera::robust
