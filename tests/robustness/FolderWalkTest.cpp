#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "RobustnessSupport.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

class FolderWalkTest : public RunFixture {};

// 10,000 entries: tiny valid sources (hard links of one file, so the tree is
// cheap) among unsupported files, with link cycles, a pipe, a dangling link
// and a folder that cannot be read.
TEST_F(FolderWalkTest, AHugeTreeWithCyclesAndUnreadableFoldersEndsWithEveryReadableSource) {
    PermissionsApply permissions;
    const std::string tone = MakeToneAt("tone.wav", 0.05, {"-c:a", "pcm_s16le"}, 8000, 1);
    const std::string root = base() + "/tree";
    std::set<std::string> expected;
    for (int folder = 0; folder < 50; ++folder) {
        const std::string sub = root + "/f" + std::to_string(folder) + "/g" + std::to_string(folder % 7);
        fs::create_directories(sub);
        for (int i = 0; i < 200; ++i) {
            const std::string name = sub + "/" + std::to_string(i);
            if (i % 10 == 0) {
                fs::create_hard_link(tone, name + ".wav");
                expected.insert(name + ".wav");
            } else {
                WriteBytes(name + (i % 2 ? ".txt" : ".jpg"), "x");
            }
        }
        // Links back up the tree: following them would never end.
        fs::create_directory_symlink(root, sub + "/loop");
        fs::create_directory_symlink("..", sub + "/up");
    }
    fs::create_symlink(root + "/missing.wav", root + "/dangling.mp3");
    ASSERT_EQ(mkfifo((root + "/pipe.wav").c_str(), 0644), 0);
    const std::string locked = root + "/locked";
    fs::create_directories(locked + "/inner");
    fs::create_hard_link(tone, locked + "/inner/hidden.wav");
    fs::permissions(locked, fs::perms::none);
    if (!permissions.ok()) expected.insert(locked + "/inner/hidden.wav");  // readable to this user after all

    adder.ScanFolder(root);
    fs::permissions(locked, fs::perms::owner_all);

    std::set<std::string> added;
    for (int i = 0; i < jobs.Count(); ++i) added.insert(jobs.At(i)->sourcePath);
    EXPECT_EQ(added.size(), static_cast<std::size_t>(jobs.Count())) << "a file was added twice";
    EXPECT_EQ(added, expected);
}

}  // namespace
}  // namespace sonvera::robust
