// The other names a desktop gives the source types (a file manager offers
// "Open With" for them) add like the files they are.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "jobs/SourceAdder.h"

namespace sonvera {
namespace {

struct Alias {
    const char *fileName;
    std::vector<std::string> ffmpegArgs;  // codec and muxer, as other programs write such files
    bool hasTags;                         // AVI files carry none the job list takes
};

TEST(SourceAliasTest, EveryOtherNameOfASourceTypeAddsWithItsLengthAndTags) {
    test::RegisterAllComponents();
    AudioComponents components;
    ASSERT_TRUE(CreateAudioComponents(components));
    JobList jobs;
    SourceAdder adder(jobs, components);
    QTemporaryDir dir;
    const std::vector<std::string> tags = {"-metadata", "title=Named", "-metadata", "artist=Band"};
    const Alias aliases[] = {
        {"a.mpga", {"-c:a", "libmp3lame", "-f", "mp3"}, true},
        {"a.f4a", {"-c:a", "aac", "-f", "mp4"}, true},
        {"a.m4v", {"-c:a", "aac", "-f", "mp4"}, true},
        {"a.F4V", {"-c:a", "aac", "-f", "mp4"}, true},
        {"a.lrv", {"-c:a", "aac", "-f", "mp4"}, true},
        {"a.divx", {"-c:a", "libmp3lame", "-f", "avi"}, false},
        {"a.avf", {"-c:a", "pcm_s16le", "-f", "avi"}, false},
        {"a.wvp", {"-c:a", "wavpack", "-f", "wv"}, true},
        {"a.aiffc", {"-c:a", "pcm_s16be", "-write_id3v2", "1", "-f", "aiff"}, true},
    };
    for (const Alias &alias : aliases) {
        SCOPED_TRACE(alias.fileName);
        const std::string path = dir.path().toStdString() + "/" + alias.fileName;
        std::vector<std::string> args = alias.ffmpegArgs;
        args.insert(args.end(), tags.begin(), tags.end());
        test::MakeTone(path, 2.0, 44100, 2, args);
        const int before = jobs.Count();
        ASSERT_TRUE(adder.AddSourceFile(path, true));
        ASSERT_EQ(jobs.Count(), before + 1);
        const ConvertJob &job = *jobs.At(before);
        EXPECT_EQ(job.durationText, "00:00:02.0");
        EXPECT_EQ(job.tags.title, alias.hasTags ? "Named" : "");
    }

    // Musepack's other name, from the committed SV8 file.
    const std::string musepack = dir.path().toStdString() + "/a.mpp";
    std::filesystem::copy_file(test::FixturesDir() + "tone_sv8.mpc", musepack);
    ASSERT_TRUE(adder.AddSourceFile(musepack, true));
    EXPECT_NE(jobs.At(jobs.Count() - 1)->durationText, "00:00:00.0");
}

}  // namespace
}  // namespace sonvera
