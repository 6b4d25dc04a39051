#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "../FakeJobListView.h"
#include "CueImages.h"
#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "jobs/AddingEngine.h"
#include "jobs/CueJobs.h"
#include "jobs/JobFormat.h"
#include "jobs/SourceAdder.h"
#include "jobs/SourceProbe.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// Three tracks in ten seconds: the second has a pregap and a performer of its
// own, the third no title.
constexpr const char *kTracks =
    "FILE \"image.flac\" WAVE\n"
    "  TRACK 01 AUDIO\n"
    "    TITLE \"One\"\n"
    "    INDEX 01 00:00:00\n"
    "  TRACK 02 AUDIO\n"
    "    TITLE \"Two\"\n"
    "    PERFORMER \"Guest\"\n"
    "    INDEX 00 00:02:00\n"
    "    INDEX 01 00:03:10\n"
    "  TRACK 03 AUDIO\n"
    "    INDEX 01 00:07:00\n";

class CueAddingTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterAllComponents();
        ASSERT_TRUE(CreateAudioComponents(components));
        jobs.SetView(&view);
    }
    std::string base() const { return dir.path().toStdString(); }
    std::string makeImage(const std::string &relative) {
        test::CueImage image;
        image.path = base() + "/" + relative;
        fs::create_directories(fs::path(image.path).parent_path());
        test::MakeCueImage(image);
        return image.path;
    }
    std::string makeCue(const std::string &relative, const std::string &text) {
        const std::string path = base() + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        test::WriteText(path, text);
        return path;
    }
    std::vector<std::string> shownPaths() const {
        std::vector<std::string> shown;
        for (const auto &row : view.rows) shown.push_back(row.texts[column::Path]);
        return shown;
    }

    QTemporaryDir dir;
    AudioComponents components;
    test::FakeJobListView view;
    JobList jobs;
    SourceAdder adder{jobs, components};
};

// Each track is a stretch of the image from its INDEX 01 to the next one's,
// named after the image and its number, with the sheet's tags over the image's.
TEST_F(CueAddingTest, ACueSheetGivesOneJobATrackWithItsRangeAndTags) {
    const std::string image = makeImage("Album/image.flac");
    // clang-format off
    const struct { const char *name; std::string header; int year; const char *genre; } cases[] = {
        {"the sheet's date and genre", "REM GENRE Rock\nREM DATE 1999\nPERFORMER \"Band\"\nTITLE \"Album\"\n", 1999, "Rock"},
        {"the image's date and genre", "PERFORMER \"Band\"\nTITLE \"Album\"\n",                               2001, "Jazz"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        jobs.Clear();
        const std::string cue = makeCue("Album/image.cue", c.header + kTracks);
        ASSERT_TRUE(adder.AddSourceFile(cue, false));
        ASSERT_EQ(jobs.Count(), 3);
        EXPECT_EQ(shownPaths(), (std::vector<std::string>{image + " #01", image + " #02", image + " #03"}));
        // clang-format off
        const struct { std::int64_t start, end, durationMs; const char *title, *artist; } tracks[] = {
            {0,   235, 235 * 1000 / 75, "One",             "Band"},
            {235, 525, 290 * 1000 / 75, "Two",             "Guest"},
            {525, -1,  3000,            "The whole image", "Band"},
        };
        // clang-format on
        for (int i = 0; i < 3; ++i) {
            const ConvertJob &job = *jobs.At(i);
            const auto &want = tracks[i];
            EXPECT_EQ(job.sourcePath, image);
            ASSERT_TRUE(job.cueTrack);
            EXPECT_EQ(job.cueTrack->track, i + 1);
            EXPECT_EQ(job.cueTrack->start, want.start) << i;
            EXPECT_EQ(job.cueTrack->end, want.end) << i;
            EXPECT_EQ(job.durationMs, want.durationMs) << i;
            EXPECT_EQ(view.rows[i].texts[column::Duration],
                      FormatDuration(static_cast<double>(want.durationMs / 1000)));
            EXPECT_EQ(job.sizeText, FormatSizeMB(fs::file_size(image)));
            EXPECT_EQ(job.tags.title, want.title) << i;
            EXPECT_EQ(job.tags.artist, want.artist) << i;
            EXPECT_EQ(job.tags.album, "Album");
            EXPECT_EQ(job.tags.track, i + 1);
            EXPECT_EQ(job.tags.comments, "Ripped");
            EXPECT_EQ(job.tags.year, c.year);
            EXPECT_EQ(components.tags->GetGenreName(job.tags.genre), c.genre);
        }
    }
}

// A folder's image is added through its cue sheet only; files no sheet names
// are added as they were.
TEST_F(CueAddingTest, AFolderWalkAddsTheTracksInsteadOfTheImage) {
    const std::string image = makeImage("Album/image.flac");
    makeCue("Album/image.cue", std::string("TITLE \"Album\"\n") + kTracks);
    const std::string other = makeImage("Album/other.flac");
    const std::string below = makeImage("Album/more/image.flac");  // no sheet beside it

    AddingEngine engine;
    QObject::connect(&engine, &AddingEngine::added, &engine, [this](const AddedBatch &batch) {
        for (const ConvertJob &job : batch.jobs) jobs.Append(job);
    });
    engine.AddAndWait({{base() + "/Album", AddMode::WalkOrSupported}});
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{image + " #01", image + " #02", image + " #03", below, other}));
    EXPECT_EQ(jobs.At(3)->cueTrack, std::nullopt);

    // The synchronous adder walks by the same rules.
    jobs.Clear();
    adder.ScanFolder(base() + "/Album");
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{image + " #01", image + " #02", image + " #03", below, other}));
}

// A sheet of one file a track, the gaps appended to the track before: each
// track is its own file from its INDEX 01 to that file's end.
TEST_F(CueAddingTest, ASheetOfOneFileATrackAddsEachFile) {
    const std::string first = makeImage("Rip/01.flac"), second = makeImage("Rip/02.flac");
    makeCue("Rip/rip.cue",
            "FILE \"01.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
            "  TRACK 02 AUDIO\n    INDEX 00 00:08:00\n"
            "FILE \"02.flac\" WAVE\n    INDEX 01 00:00:00\n");
    adder.ScanFolder(base() + "/Rip");
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{first + " #01", second + " #02"}));
    ASSERT_EQ(jobs.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(jobs.At(i)->cueTrack->start, 0);
        EXPECT_EQ(jobs.At(i)->cueTrack->end, -1);
        EXPECT_EQ(jobs.At(i)->durationMs, 10000);
    }
}

// A sheet that cannot be split is a source that cannot be added, with the reason.
TEST_F(CueAddingTest, ASheetThatCannotBeSplitIsNotAdded) {
    makeImage("image.flac");
    // clang-format off
    const struct { const char *name; std::string text; const char *reason; } cases[] = {
        {"missing image",   "FILE \"gone.flac\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n",
                            "The image \"gone.flac\" cannot be added: No such file or directory"},
        {"beyond the end",  std::string(kTracks) + "  TRACK 04 AUDIO\n    INDEX 01 00:12:00\n",
                            "Track 04 starts at 00:00:12.0, beyond the end of \"image.flac\" (00:00:10.0)"},
        {"no track",        "TITLE \"Nothing\"\n",
                            "Not a cue sheet: no track with a file and an INDEX 01 could be read"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string cue = makeCue(std::string(c.name) + ".cue", c.text);
        const std::size_t before = adder.failures().size();
        EXPECT_FALSE(adder.AddSourceFile(cue, false));
        ASSERT_EQ(adder.failures().size(), before + 1);
        EXPECT_EQ(adder.failures().back(), (AddFailure{cue, c.reason}));
    }
    EXPECT_EQ(jobs.Count(), 0);
}

// A FLAC image that carries its sheet in a CUESHEET tag is split by it when
// added; the sheet's FILE lines name what the image was ripped to, not it.
TEST_F(CueAddingTest, AFlacImageWithItsSheetInATagIsAddedTrackByTrack) {
    test::CueImage made;
    made.path = base() + "/embedded.flac";
    made.tags.push_back({"CUESHEET", std::string("TITLE \"Album\"\n") + kTracks});
    test::MakeCueImage(made);
    if (!ProbeSource(components, made.path)->tags.otherFields.count("CUESHEET"))
        GTEST_SKIP() << "the tag component gives no fields beside the seven";
    ASSERT_TRUE(adder.AddSourceFile(made.path, false));
    EXPECT_EQ(shownPaths(), (std::vector<std::string>{made.path + " #01", made.path + " #02", made.path + " #03"}));
    for (int i = 0; i < jobs.Count(); ++i) {
        EXPECT_EQ(jobs.At(i)->tags.album, "Album");
        EXPECT_FALSE(jobs.At(i)->tags.otherFields.count("CUESHEET")) << "each track would carry the whole sheet";
    }
    EXPECT_EQ(jobs.At(2)->cueTrack->start, 525);
}

// The sheet's tracks all lie in the image that holds it, whatever its FILE lines say.
TEST_F(CueAddingTest, AnEmbeddedSheetPlacesEveryTrackInItsImage) {
    const std::string image = makeImage("embedded.flac");
    const std::optional<CueSheet> sheet = ParseCueSheet(std::string("TITLE \"Album\"\n") + kTracks);
    ASSERT_TRUE(sheet);
    std::string failure;
    const std::vector<ConvertJob> tracks = CueSheetJobs(components, *sheet, base(), &failure, image);
    ASSERT_EQ(tracks.size(), 3u) << failure;
    for (const ConvertJob &track : tracks) EXPECT_EQ(track.sourcePath, image);
    EXPECT_EQ(tracks[1].cueTrack->start, 235);
    EXPECT_EQ(tracks[1].cueTrack->end, 525);
    EXPECT_EQ(tracks[1].tags.title, "Two");
}

}  // namespace
}  // namespace sonvera
