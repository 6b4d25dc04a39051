// Outputs are written under a hidden, locked name and appear under their
// final name only when complete, never replacing a file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>

#include "TestSupport.h"
#include "conversion/PartialOutput.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// Whether some process holds the file locked (as a live run does).
bool Locked(const std::string &path) {
    // flock locks belong to an open file description, so this new descriptor is refused while any
    // other one holds the lock, even one in this process; a file that cannot be opened counts as
    // unlocked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked;
}

std::vector<std::string> Names(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Sorting makes comparisons independent of directory order.
    std::sort(names.begin(), names.end());
    return names;
}

// The bool parameter picks the mode: true calls UseExclusiveCreate, false keeps the default, named
// NoReplaceRename by the instantiation below.
class PartialOutputTest : public ::testing::Test, public ::testing::WithParamInterface<bool> {
protected:
    std::string folder() const { return dir.path().toStdString() + "/"; }
    // Offers a_1.mp3, a_2.mp3, ... after a taken name, as naming does.
    PartialOutput::NextName numbered() {
        // Each call records the taken file name and offers the next number, so the count of taken
        // names is the number: after one taken name it offers a_1.mp3.
        return [this](const std::string &taken) {
            takenNames.push_back(fs::path(taken).filename().string());
            return folder() + "a_" + std::to_string(takenNames.size()) + ".mp3";
        };
    }
    void UseModeUnderTest(PartialOutput &output) {
        if (GetParam()) output.UseExclusiveCreate();
    }

    QTemporaryDir dir;
    std::vector<std::string> takenNames;
};

TEST_P(PartialOutputTest, IsWrittenHiddenAndLockedThenAppearsUnderItsName) {
    PartialOutput output(folder() + "a.mp3");
    UseModeUnderTest(output);
    ASSERT_TRUE(output.ok()) << output.error();
    // The temporary is hidden, matches IsPartialName, keeps the final extension and stays locked
    // while the object lives.
    const std::string hidden = fs::path(output.path()).filename().string();
    EXPECT_EQ(hidden.front(), '.');
    EXPECT_TRUE(PartialOutput::IsPartialName(hidden));
    EXPECT_EQ(fs::path(hidden).extension(), ".mp3") << "the tag library knows files by their extension";
    EXPECT_TRUE(Locked(output.path()));
    test::WriteBytes(output.path(), "whole file");
    EXPECT_EQ(Names(folder()), std::vector<std::string>{hidden}) << "nothing under a final name yet";

    // With the final name free, Publish never calls NextName, which the empty takenNames confirms
    // below.
    EXPECT_EQ(output.Publish(folder() + "a.mp3", numbered()), folder() + "a.mp3");
    EXPECT_EQ(Names(folder()), std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(test::ReadBytes(folder() + "a.mp3"), "whole file");
    // Once the file is published nobody holds a lock on it.
    EXPECT_FALSE(Locked(folder() + "a.mp3"));
    EXPECT_TRUE(takenNames.empty());
}

TEST_P(PartialOutputTest, NeverReplacesAFileThatTookTheNameMeanwhile) {
    PartialOutput output(folder() + "a.mp3");
    UseModeUnderTest(output);
    ASSERT_TRUE(output.ok()) << output.error();
    test::WriteBytes(output.path(), "ours");
    // Three names are taken after the temporary exists: two files and a link with a missing
    // target.
    test::WriteBytes(folder() + "a.mp3", "someone else's");
    test::WriteBytes(folder() + "a_1.mp3", "another one");
    fs::create_symlink(folder() + "nowhere.mp3", folder() + "a_2.mp3");

    // Publish asks NextName once for each taken name, three times in all, and lands on a_3.mp3
    // without touching any of the three.
    EXPECT_EQ(output.Publish(folder() + "a.mp3", numbered()), folder() + "a_3.mp3");
    EXPECT_EQ(takenNames, (std::vector<std::string>{"a.mp3", "a_1.mp3", "a_2.mp3"}));
    EXPECT_EQ(test::ReadBytes(folder() + "a.mp3"), "someone else's");
    EXPECT_EQ(test::ReadBytes(folder() + "a_1.mp3"), "another one");
    EXPECT_TRUE(fs::is_symlink(folder() + "a_2.mp3"));
    // The link with a missing target was not followed, so no file was made at its target.
    EXPECT_FALSE(fs::exists(folder() + "nowhere.mp3"));
    EXPECT_EQ(test::ReadBytes(folder() + "a_3.mp3"), "ours");
    EXPECT_EQ(Names(folder()), (std::vector<std::string>{"a.mp3", "a_1.mp3", "a_2.mp3", "a_3.mp3"}));
}

TEST_P(PartialOutputTest, AnOutputNeverPublishedLeavesNothing) {
    {
        PartialOutput output(folder() + "a.mp3");
        UseModeUnderTest(output);
        ASSERT_TRUE(output.ok()) << output.error();
        test::WriteBytes(output.path(), "cut short");
    }
    // Destroying an output that was never published removes its temporary as well.
    EXPECT_TRUE(Names(folder()).empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, PartialOutputTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "ExclusiveCreate" : "NoReplaceRename"; });

TEST(PartialOutputNames, FitTheFileSystemsNameLength) {
    QTemporaryDir dir;
    std::string stem;
    // Adding the leading dot and the marker to a 252-byte name would pass 255 bytes, so the
    // temporary's name must be shortened while keeping ".ogg".
    for (int i = 0; i < 124; ++i) stem += "é";  // 248 bytes, as long as naming makes them
    PartialOutput output(dir.path().toStdString() + "/" + stem + ".ogg");
    ASSERT_TRUE(output.ok()) << output.error();
    const std::string name = fs::path(output.path()).filename().string();
    EXPECT_LE(name.size(), 255u);
    EXPECT_EQ(fs::path(name).extension(), ".ogg");
    // The temporary file exists as soon as the object is built.
    EXPECT_TRUE(fs::exists(output.path()));
}

TEST(PartialOutputNames, AFolderThatCannotBeWrittenIsReported) {
    PartialOutput output("/no/such/folder/a.mp3");
    EXPECT_FALSE(output.ok());
    // error() holds the system's message for the failed create, here the one for a missing folder.
    EXPECT_EQ(output.error(), "No such file or directory");
}

// What a killed run leaves is removed by the next run into the folder; what
// a live run writes, and everything else, stays.
TEST(PartialOutputNames, StaleTemporariesAreRemovedAndLiveOnesKept) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString() + "/";
    const std::string stale = folder + ".a.sonvera-part-99999-1.mp3";
    test::WriteBytes(stale, "left by a killed run");
    test::WriteBytes(folder + "a.mp3", "a finished output");
    test::WriteBytes(folder + ".hidden", "the user's");
    // A link with a temporary's name must survive, as the last check shows.
    fs::create_symlink(folder + "a.mp3", folder + ".b.sonvera-part-99999-2.mp3");
    // live holds its temporary open and locked while RemoveStale runs, and its file must survive.
    PartialOutput live(folder + "c.wav");
    ASSERT_TRUE(live.ok());

    PartialOutput::RemoveStale(folder);

    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live.path()));
    EXPECT_EQ(test::ReadBytes(folder + "a.mp3"), "a finished output");
    EXPECT_TRUE(fs::exists(folder + ".hidden"));
    EXPECT_TRUE(fs::is_symlink(folder + ".b.sonvera-part-99999-2.mp3")) << "a link is nobody's temporary";
}

// Only the names the program gives its temporaries are taken for them: a
// finished output or a user's file that merely looks alike stays.
TEST(PartialOutputNames, OnlyTheExactNamesOfTemporariesAreRecognised) {
    // A match needs a leading dot, a stem that may be empty, the marker, two non-empty digit runs
    // and at most one extension with no further characters. So ".sonvera-part-1-2.mp3" fails: its
    // only dot before the marker is the marker's own dot, which leaves no stem between a leading
    // dot and the marker.
    const std::pair<const char *, bool> cases[] = {
        {".a.sonvera-part-99999-1.mp3", true},
        {".a.sonvera-part-1-22", true},
        {"..sonvera-part-1-2.ogg", true},
        {".a.sonvera-part-1-2.sonvera-part-3-4.wav", true},
        {".my.sonvera-part-song.mp3", false},
        {".my.sonvera-part-song", false},
        {"my.sonvera-part-1-2.mp3", false},
        {".a.sonvera-part-1.mp3", false},
        {".a.sonvera-part--2.mp3", false},
        {".a.sonvera-part-1-.mp3", false},
        {".a.sonvera-part-1-2x.mp3", false},
        {".a.sonvera-part-1-2_1.mp3", false},
        {".a.sonvera-part-1-2.tar.gz", false},
        {".sonvera-part-1-2.mp3", false},
        {"", false},
    };
    for (const auto &[name, partial] : cases) EXPECT_EQ(PartialOutput::IsPartialName(name), partial) << name;

    // Every name the program makes is recognised.
    QTemporaryDir dir;
    // These final names cover no extension, a hidden name, a name already holding the marker and
    // several dots; a temporary that did not match would never be removed by RemoveStale.
    for (const char *finalName : {"a.mp3", "no extension", ".hidden.wav", "x.sonvera-part-1-2.ogg", "a.b.c.flac"}) {
        PartialOutput output(dir.path().toStdString() + "/" + finalName);
        ASSERT_TRUE(output.ok()) << output.error();
        EXPECT_TRUE(PartialOutput::IsPartialName(fs::path(output.path()).filename().string())) << output.path();
    }

    const std::string folder = dir.path().toStdString() + "/";
    test::WriteBytes(folder + ".my.sonvera-part-song.mp3", "a finished output");
    test::WriteBytes(folder + ".a.sonvera-part-7-7.mp3", "left by a killed run");
    // Only the name with two numbers is removed; the look-alike with a word after the marker
    // stays.
    PartialOutput::RemoveStale(folder);
    EXPECT_TRUE(fs::exists(folder + ".my.sonvera-part-song.mp3"));
    EXPECT_FALSE(fs::exists(folder + ".a.sonvera-part-7-7.mp3"));
}

}  // namespace
}  // namespace sonvera
