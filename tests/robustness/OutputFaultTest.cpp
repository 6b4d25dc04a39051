#include <gtest/gtest.h>

#include <filesystem>

#include "RobustnessSupport.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

class OutputFaultTest : public RunFixture {
protected:
    // Both jobs are tried and fail with a reason; nothing is left in the output folder.
    void ExpectBothFailedLeavingNothing() {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(status(i), "X") << i;
            EXPECT_NE(reason(i).find("Cannot write"), std::string::npos) << reason(i);
        }
        EXPECT_TRUE(FilesUnder(host.folder).empty());
    }
};

TEST_F(OutputFaultTest, AReadOnlyMountedOutputFolderFailsEveryJobWithAReason) {
    fs::create_directories(host.folder);
    ScopedMount readOnly = ScopedMount::ReadOnlyBind(host.folder);
    if (!readOnly.ok()) GTEST_SKIP() << readOnly.reason();
    AddTone("in/a.wav", 0.5, {"-c:a", "pcm_s16le"});
    AddTone("in/b.wav", 0.5, {"-c:a", "pcm_s16le"});
    Convert();
    ExpectBothFailedLeavingNothing();
}

TEST_F(OutputFaultTest, AnOutputFolderWithoutWritePermissionFailsEveryJobWithAReason) {
    AddTone("in/a.wav", 0.5, {"-c:a", "pcm_s16le"});
    AddTone("in/b.wav", 0.5, {"-c:a", "pcm_s16le"});
    fs::create_directories(host.folder);
    fs::permissions(host.folder, fs::perms::owner_read | fs::perms::owner_exec);
    PermissionsApply permissions;
    if (!permissions.ok()) GTEST_SKIP() << permissions.reason();
    Convert();
    ExpectBothFailedLeavingNothing();
    fs::permissions(host.folder, fs::perms::owner_all);
}

TEST_F(OutputFaultTest, AFileWhereTheOutputFolderShouldBeStartsNothingAndStaysAsItWas) {
    AddTone("in/a.wav", 0.5, {"-c:a", "pcm_s16le"});
    WriteBytes(base() + "/out", "user data");
    Convert();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0],
              "Create output directory failed!\nPlease change output directory with clicking the Change button! ");
    EXPECT_EQ(status(0), "--");
    EXPECT_EQ(ReadBytes(base() + "/out"), "user data");
}

TEST_F(OutputFaultTest, AnOutputFolderTurnedIntoAFileDuringTheRunFailsTheLaterJobs) {
    for (const char *name : {"in/a.wav", "in/b.wav", "in/c.wav"}) AddTone(name, 0.5, {"-c:a", "pcm_s16le"});
    settings.JobsAtOnce = 1;
    // Between the first job and the second, the folder is moved away and a file takes its name.
    bool replaced = false;
    hooked.hooks.beforeOpen = [&](const std::string &source) {
        if (replaced || !test::EndsWith(source, "/b.wav")) return;
        fs::rename(base() + "/out", base() + "/moved");
        WriteBytes(base() + "/out", "user data");
        replaced = true;
    };
    Convert();
    ASSERT_TRUE(replaced);
    EXPECT_EQ(status(0), "OK");
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(status(i), "X") << i;
        EXPECT_FALSE(reason(i).empty()) << i;
    }
    EXPECT_EQ(ReadBytes(base() + "/out"), "user data");
}

// The audio is written, then the output turns read-only before its tags are
// saved: the job fails, says which step did, and leaves no output behind.
TEST_F(OutputFaultTest, AnOutputThatCannotTakeItsTagsSaysSo) {
    AddTone("in/a.wav", 1.0, {"-c:a", "pcm_s16le"});
    jobs.At(0)->tags.title = "A title";
    hooked.hooks.beforeSaveTags = [&](const std::string &output) { fs::permissions(output, fs::perms::owner_read); };
    // The workers are started from the thread without the permission overrides, and inherit that.
    const std::string skipped = test::runWithPermissionsApplied([&] { run.OnConvert(); });
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    test::WaitUntilIdle(run.engine());
    EXPECT_EQ(status(0), "X");
    EXPECT_EQ(reason(0).rfind("The tags could not be written: ", 0), 0u) << reason(0);
    EXPECT_NE(reason(0).find("\"" + host.folder + "a.mp3\""), std::string::npos) << reason(0);
    EXPECT_TRUE(FilesUnder(host.folder).empty());
}

struct FullDiskCase {
    const char *name;
    OutputFormat format;
    const char *extension;
};

std::ostream &operator<<(std::ostream &out, const FullDiskCase &c) { return out << c.name; }

// One case per way of writing a file: FFmpeg's muxers, LAME and Ogg Vorbis.
const FullDiskCase kFullDiskCases[] = {
    {"Wav", OutputFormat::Wav, ".wav"}, {"Mp3", OutputFormat::Mp3, ".mp3"}, {"Ogg", OutputFormat::Ogg, ".ogg"},
    {"Wma", OutputFormat::Wma, ".wma"}, {"Mp2", OutputFormat::Mp2, ".mp2"},
};

class FullDiskTest : public RunFixture, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskTest, AnOutputThatFillsTheDiskFailsAndIsRemovedAndTheNextJobIsTried) {
    const FullDiskCase &c = GetParam();
    fs::create_directories(host.folder);
    ScopedMount small = ScopedMount::Tmpfs(host.folder, 64);
    if (!small.ok()) GTEST_SKIP() << small.reason();
    settings.Mp3Bitrate = 320;
    settings.Mp2Bitrate = 384;
    settings.OggNormalBitrate = 320;
    host.format = c.format;
    settings.JobsAtOnce = 1;  // the short job must not share the disk with the long one
    AddTone("in/long.wav", 5.0, {"-c:a", "pcm_s16le"});
    AddTone("in/short.wav", 0.2, {"-c:a", "pcm_s16le"});

    Convert();

    EXPECT_EQ(status(0), "X");
    EXPECT_NE(reason(0).find("No space left on device"), std::string::npos) << reason(0);
    EXPECT_FALSE(fs::exists(host.folder + "long" + c.extension)) << "a cut-off output looks finished";
    EXPECT_EQ(status(1), "OK") << reason(1);
    EXPECT_TRUE(test::Probe(host.folder + "short" + c.extension).ok);
    ExpectEveryOutputDecodes();
}

INSTANTIATE_TEST_SUITE_P(Formats, FullDiskTest, ::testing::ValuesIn(kFullDiskCases),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera::robust
