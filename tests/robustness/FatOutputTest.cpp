// Output folders on FAT (USB players and memory cards): no hard links, and on
// older kernels and through FUSE no rename that refuses to replace; outputs
// still appear under their names only when complete, never replacing a file.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "RobustnessSupport.h"
#include "conversion/PartialOutput.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

enum class FatDriver { Kernel, Fuse };

std::ostream &operator<<(std::ostream &out, FatDriver driver) {
    return out << (driver == FatDriver::Kernel ? "Kernel" : "Fuse");
}

bool KernelHasVfat() {
    std::ifstream filesystems("/proc/filesystems");
    for (std::string line; std::getline(filesystems, line);)
        if (line.size() >= 4 && line.compare(line.size() - 4, 4, "vfat") == 0) return true;
    return false;
}

// A small FAT file system in an image file, mounted over a folder for as long
// as this lives, by the kernel's vfat or by fusefat. reason() says what was
// missing when it could not be.
class ScopedFat {
public:
    ScopedFat(FatDriver driver, const std::string &image, const std::string &folder) : folder_(folder) {
        if (::geteuid() != 0) {
            reason_ = "mounting a FAT image needs root";
            return;
        }
        if (driver == FatDriver::Kernel && !KernelHasVfat()) {
            reason_ = "this kernel has no FAT file system (vfat is not in /proc/filesystems)";
            return;
        }
        fs::create_directories(folder);
        if (test::RunProgram("truncate", {"-s", "16M", image}) != 0 || test::RunProgram("mkfs.vfat", {image}) != 0) {
            reason_ = "mkfs.vfat (dosfstools) could not make a FAT image";
            return;
        }
        const bool mounted = driver == FatDriver::Kernel
                                 ? test::RunProgram("mount", {"-t", "vfat", "-o", "loop", image, folder}) == 0
                                 : test::RunProgram("fusefat", {"-o", "rw+", image, folder}) == 0;
        if (!mounted) {
            reason_ = driver == FatDriver::Kernel ? "the FAT image could not be mounted (no loop device?)"
                                                  : "fusefat could not mount the FAT image (no /dev/fuse?)";
            return;
        }
        mounted_ = true;
    }
    ~ScopedFat() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool ok() const { return mounted_; }
    const std::string &reason() const { return reason_; }

private:
    std::string folder_;
    std::string reason_;
    bool mounted_ = false;
};

std::vector<std::string> Names(const std::string &folder) {
    std::vector<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FatOutputTest : public RunFixture, public ::testing::WithParamInterface<FatDriver> {};

TEST_P(FatOutputTest, OutputsAreNumberedAndNoTemporaryIsLeft) {
    ScopedFat fat(GetParam(), base() + "/fat.img", host.folder);
    if (!fat.ok()) GTEST_SKIP() << fat.reason();
    AddTone("in/one/song.wav", 1.0, {"-c:a", "pcm_s16le"});
    AddTone("in/two/song.wav", 1.5, {"-c:a", "pcm_s16le"});
    AddTone("in/three/song.wav", 0.5, {"-c:a", "pcm_s16le"});
    WriteBytes(host.folder + "song.mp3", "on the card before");
    Convert();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(status(i), "OK") << reason(i);
    EXPECT_EQ(Names(host.folder), (std::vector<std::string>{"song.mp3", "song_1.mp3", "song_2.mp3", "song_3.mp3"}));
    EXPECT_EQ(ReadBytes(host.folder + "song.mp3"), "on the card before");
    EXPECT_NEAR(test::Probe(host.folder + "song_2.mp3").duration, 1.5, 0.1);
}

// Both ways of giving the name without replacing: the rename that refuses to
// replace, and, where the file system lacks it, an exclusive create first.
TEST_P(FatOutputTest, ATakenNameIsNeverReplacedEitherWay) {
    ScopedFat fat(GetParam(), base() + "/fat.img", host.folder);
    if (!fat.ok()) GTEST_SKIP() << fat.reason();
    for (const bool exclusiveCreate : {false, true}) {
        const std::string name = exclusiveCreate ? "b" : "a";
        PartialOutput output(host.folder + name + ".ogg");
        ASSERT_TRUE(output.ok()) << output.error();
        if (exclusiveCreate) output.UseExclusiveCreate();
        WriteBytes(output.path(), "new");
        WriteBytes(host.folder + name + ".ogg", "old");
        const std::string placed = output.Publish(host.folder + name + ".ogg",
                                                  [&](const std::string &) { return host.folder + name + "_1.ogg"; });
        EXPECT_EQ(placed, host.folder + name + "_1.ogg");
        EXPECT_EQ(ReadBytes(host.folder + name + ".ogg"), "old");
        EXPECT_EQ(ReadBytes(host.folder + name + "_1.ogg"), "new");
    }
    EXPECT_EQ(Names(host.folder), (std::vector<std::string>{"a.ogg", "a_1.ogg", "b.ogg", "b_1.ogg"}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, FatOutputTest, ::testing::Values(FatDriver::Kernel, FatDriver::Fuse),
                         [](const auto &info) { return info.param == FatDriver::Kernel ? "Kernel" : "Fuse"; });

}  // namespace
}  // namespace sonvera::robust
