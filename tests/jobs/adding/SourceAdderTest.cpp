/*
 * Tests how SourceAdder turns single files, folder walks and drops into jobs in a JobList, and how
 * SourceAdder::HoldsSomethingToAdd judges a drop by names alone. Each test makes real audio in a
 * temporary folder with test::MakeTone or the source-format helpers, adds it, then reads the jobs
 * back in list order. The fixture's helpers return each job's sourcePath or relativeFolder in that
 * order, so the expected vectors also check the order in which things were added. Tests that lock
 * folders run the adding inside test::runWithPermissionsApplied and skip when it reports a reason.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CoverArtSupport.h"
#include "FileSystemFaults.h"
#include "SourceFormats.h"
#include "TestSupport.h"
#include "app/ComponentLibraries.h"
#include "jobs/PictureStore.h"
#include "jobs/SourceAdder.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order, so jobs and components exist before adder binds to them;
// moving adder above them would hand it unbuilt objects.
class SourceAdderTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterAllComponents();
        // Every add needs the components, so a failure here stops the test before anything is
        // added.
        ASSERT_TRUE(CreateAudioComponents(components));
    }
    // Creates the parent folders first, then a mono tone at 22050 Hz of the given length, and
    // returns the full path.
    std::string make(const std::string &relative, const std::vector<std::string> &codec, double seconds = 1.0) {
        const std::string path = dir.path().toStdString() + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        test::MakeTone(path, seconds, 22050, 1, codec);
        return path;
    }
    std::vector<std::string> paths() {
        std::vector<std::string> result;
        for (int i = 0; i < jobs.Count(); ++i) result.push_back(jobs.At(i)->sourcePath);
        return result;
    }
    std::vector<std::string> relativeFolders() {
        std::vector<std::string> result;
        for (int i = 0; i < jobs.Count(); ++i) result.push_back(jobs.At(i)->relativeFolder);
        return result;
    }
    QTemporaryDir dir;
    AudioComponents components;
    JobList jobs;
    SourceAdder adder{jobs, components};
};

// A job marks that its source has a cover but does not hold it: a long list
// of sources with covers would keep them all in memory for the whole run.
// The cover is read from the source when it is needed.
TEST_F(SourceAdderTest, JobsMarkTheSourcesCoverAndReadItWhenNeeded) {
    // Two different images, so each loaded cover shows which source it came from.
    const std::string cover = test::MakeImage("PNG", 32, 32), other = test::MakeImage("JPG", 32, 32);
    const std::string base = dir.path().toStdString();
    test::MakeSourceWithPicture(base + "/1.mp3", {"-c:a", "libmp3lame"}, cover);
    test::MakeSourceWithPicture(base + "/2.flac", {"-c:a", "flac"}, other);
    make("3.mp3", {"-c:a", "libmp3lame"});
    for (const char *name : {"/1.mp3", "/2.flac", "/3.mp3"}) ASSERT_TRUE(adder.AddSourceFile(base + name, false));
    for (int i = 0; i < 3; ++i) {
        // No job holds picture bytes; only the first two, whose sources carry a cover, are marked
        // inSource.
        EXPECT_FALSE(jobs.At(i)->tags.picture.bytes) << i << ": the job holds its cover";
        EXPECT_EQ(jobs.At(i)->tags.picture.inSource, i < 2) << i;
    }
    // Reads the cover again from the job's source file each time it is called.
    const auto loaded = [&](int i) {
        return LoadedPicture(*components.tags.get(), paths()[i], jobs.At(i)->tags.picture);
    };
    ASSERT_TRUE(loaded(0).bytes && loaded(1).bytes);
    EXPECT_EQ(*loaded(0).bytes, cover);
    EXPECT_EQ(*loaded(1).bytes, other);
    EXPECT_EQ(loaded(1).mimeType, "image/jpeg");
    // The third source has no cover, so nothing is loaded.
    EXPECT_TRUE(loaded(2).empty());
    // A picture the job holds is its own, whatever the source has.
    const JobPicture held{std::make_shared<const std::string>(other), "image/jpeg"};
    // EXPECT_EQ on the shared pointers checks identity: the held picture is returned as it is, not
    // read again from the source.
    EXPECT_EQ(LoadedPicture(*components.tags.get(), paths()[0], held).bytes, held.bytes);
}

TEST_F(SourceAdderTest, AJobCarriesTheFileFactsAndTags) {
    // 125.4 seconds gives "00:02:05.0": 125 s is 2 min 5 s, and the .4 is dropped.
    const std::string path = make(
        "Song.MP3",
        {"-c:a", "libmp3lame", "-metadata", "title=Tïtle", "-metadata", "album=Album", "-metadata", "artist=Artist",
         "-metadata", "comment=Note", "-metadata", "genre=Rock", "-metadata", "date=1987", "-metadata", "track=4"},
        125.4);
    ASSERT_TRUE(adder.AddSourceFile(path, false));
    ASSERT_EQ(jobs.Count(), 1);
    const ConvertJob &job = *jobs.At(0);
    EXPECT_EQ(job.sourcePath, path);
    EXPECT_EQ(job.durationText, "00:02:05.0") << "whole seconds, tenths always 0";
    EXPECT_EQ(job.statusText, "--");
    EXPECT_TRUE(job.checked);
    // The size is bytes over 1048576 with two decimals; for example 2,097,152 bytes shows as
    // "2.00".
    char expectedSize[32];
    std::snprintf(expectedSize, sizeof expectedSize, "%.2f", fs::file_size(path) / 1048576.0);
    EXPECT_EQ(job.sizeText, expectedSize);
    EXPECT_EQ(job.tags.title, "Tïtle");
    EXPECT_EQ(job.tags.album, "Album");
    EXPECT_EQ(job.tags.artist, "Artist");
    EXPECT_EQ(job.tags.comments, "Note");
    // The genre is kept as a number; "Rock" is 17 in the ID3v1 genre list.
    EXPECT_EQ(job.tags.genre, 17);
    EXPECT_EQ(job.tags.year, 1987);
    EXPECT_EQ(job.tags.track, 4);

    // There is no duplicate check, so adding the same path again appends a second job with the
    // same tags.
    ASSERT_TRUE(adder.AddSourceFile(path, false)) << "the same file may be added twice";
    EXPECT_EQ(jobs.Count(), 2);
    EXPECT_EQ(jobs.At(1)->tags.title, "Tïtle");
}

TEST_F(SourceAdderTest, FilesThatCannotBeOpenedAreLeftOutAndTheRestAdded) {
    const std::string good1 = make("a.wav", {"-c:a", "pcm_s16le"});
    const std::string notes = dir.path().toStdString() + "/notes.txt";
    std::ofstream(notes) << "plain text";
    const std::string fake = dir.path().toStdString() + "/fake.mp3";
    std::ofstream(fake) << "plain text in disguise";
    const std::string good2 = make("talk.Wma", {"-c:a", "wmav2"});

    // The return values are ignored; the text file, the text file named .mp3 and the missing file
    // add nothing, and the good files stay in the order given, the mixed-case ".Wma" included.
    for (const std::string &p : {good1, notes, fake, good2, dir.path().toStdString() + "/missing.ogg"})
        adder.AddSourceFile(p, false);
    EXPECT_EQ(paths(), (std::vector<std::string>{good1, good2}));
}

TEST_F(SourceAdderTest, FolderWalkGoesByNameInNaturalOrderDepthFirst) {
    const std::string t = dir.path().toStdString() + "/tree/";
    make("tree/Track 10.mp3", {"-c:a", "libmp3lame"});
    make("tree/track 2.ogg", {"-c:a", "libvorbis"});
    make("tree/Disc 10/a.mp2", {"-c:a", "mp2"});
    make("tree/Disc 9/b.wav", {"-c:a", "pcm_s16le"});
    make("tree/Disc 9/deeper/c.wav", {"-c:a", "pcm_s16le"});
    make("tree/Track 1.wav", {"-c:a", "pcm_s16le"});
    std::ofstream(t + "readme.txt") << "skipped without opening";
    std::ofstream(t + "Disc 9/broken.wav") << "not audio";

    // Each folder's entries by name as people read them; a subfolder's files
    // where the subfolder comes in that order.
    adder.ScanFolder(dir.path().toStdString() + "/tree");
    // Natural order ignores case and compares numbers by value, so "Disc 9" comes before "Disc 10"
    // and "Track 10" after "track 2"; folders and files are sorted together, so the Disc folders,
    // starting with D, come before the Track files.
    EXPECT_EQ(paths(), (std::vector<std::string>{t + "Disc 9/b.wav", t + "Disc 9/deeper/c.wav", t + "Disc 10/a.mp2",
                                                 t + "Track 1.wav", t + "track 2.ogg", t + "Track 10.mp3"}));
    // Each remembers where it lay below the folder that was added.
    EXPECT_EQ(relativeFolders(), (std::vector<std::string>{"Disc 9", "Disc 9/deeper", "Disc 10", "", "", ""}));

    // A file chosen on its own has no such place.
    ASSERT_TRUE(adder.AddSourceFile(t + "Disc 9/b.wav", false));
    // The file chosen on its own is appended last, with an empty relativeFolder even though a walk
    // gave it "Disc 9".
    EXPECT_EQ(jobs.At(jobs.Count() - 1)->relativeFolder, "");
}

// Every other audio type is found by the walk, opened, and its length shown;
// raw AAC streams, whose length is only a guess, stay out.
TEST_F(SourceAdderTest, FolderWalkListsTheOtherAudioTypes) {
    const std::string root = dir.path().toStdString() + "/library";
    std::vector<std::string> expected;
    for (const test::SourceFormat &f : test::OtherSourceFormats()) {
        const std::string path = root + "/" + f.name + "/" + f.fileName;
        test::MakeSource(f, path, false);
        expected.push_back(path);
    }
    // A raw AAC stream in the same tree, which the walk must leave out.
    make("library/raw/a.aac", {"-c:a", "aac"});

    adder.ScanFolder(root);
    std::vector<std::string> found = paths();
    std::sort(found.begin(), found.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    // Each job that was added has a length that is not zero.
    for (int i = 0; i < jobs.Count(); ++i) EXPECT_NE(jobs.At(i)->durationText, "00:00:00.0") << jobs.At(i)->sourcePath;
}

TEST_F(SourceAdderTest, FolderWalkEndsDespiteLinkCyclesAndUnreadableFolders) {
    const std::string root = dir.path().toStdString() + "/loop";
    make("loop/a.wav", {"-c:a", "pcm_s16le"});
    fs::create_directories(root + "/inner");
    // One link points back to the root and another, named like an audio file, points to its own
    // folder; the walk must neither loop nor add them.
    fs::create_directory_symlink(root, root + "/inner/back-to-root");
    fs::create_directory_symlink(root + "/inner", root + "/inner/self.mp3");
    fs::create_directories(root + "/locked");
    make("loop/locked/hidden.wav", {"-c:a", "pcm_s16le"});
    // With no permissions the folder cannot be listed, so hidden.wav is never reached and a.wav is
    // the only job.
    fs::permissions(root + "/locked", fs::perms::none);

    // Root would read the locked folder anyway; the walk runs without that power.
    const std::string skipped = test::runWithPermissionsApplied([&] { adder.ScanFolder(root); });
    // Permissions are restored before any skip, so the temporary folder can still be removed.
    fs::permissions(root + "/locked", fs::perms::owner_all);
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    EXPECT_EQ(jobs.Count(), 1);
}

TEST_F(SourceAdderTest, DropsWalkFoldersAndSkipUnsupportedFiles) {
    const std::string a = make("a.wav", {"-c:a", "pcm_s16le"});
    // A folder whose name ends in an audio extension, to check that dropped folders are walked and
    // not opened as files.
    const std::string folder = dir.path().toStdString() + "/folder.mp3";
    fs::create_directory(folder);
    const std::string inside = make("folder.mp3/inside.wav", {"-c:a", "pcm_s16le"});
    const std::string deeper = make("folder.mp3/Album/deeper.wav", {"-c:a", "pcm_s16le"});
    const std::string text = dir.path().toStdString() + "/notes.txt";
    std::ofstream(text) << "x";
    const std::string b = make("b.ogg", {"-c:a", "libvorbis"});
    adder.AddDropped({a, folder, text, b});
    // The drop keeps its own order; inside the folder, "Album" sorts before "inside.wav"; the text
    // file is skipped.
    EXPECT_EQ(paths(), (std::vector<std::string>{a, deeper, inside, b}));
    // Paths below a dropped folder are kept relative to it; dropped files have none.
    EXPECT_EQ(relativeFolders(), (std::vector<std::string>{"", "Album", "", ""}));
}

// Whether a drop would add anything is decided by names alone, before any file is read.
TEST(DropContents, HoldsSomethingToAddOnlyWithASupportedFileInReach) {
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    for (const char *folder : {"/empty", "/texts", "/deep/er/still", "/linked"}) fs::create_directories(root + folder);
    std::ofstream(root + "/texts/notes.txt") << "x";
    std::ofstream(root + "/deep/er/still/song.ogg") << "x";
    std::ofstream(root + "/linked/real.mp3") << "x";
    fs::create_directory_symlink(root + "/linked", root + "/texts/link");
    // Every "audio" file holds just "x"; only names are judged, so these still count.
    std::ofstream(root + "/song.WAV") << "x";

    const struct {
        std::vector<std::string> paths;
        bool expected;
    } cases[] = {
        {{root + "/song.WAV"}, true},
        {{root + "/texts/notes.txt"}, false},
        {{root + "/empty"}, false},
        {{root + "/texts"}, false},  // the link to a folder is not followed, as in a walk
        {{root + "/deep"}, true},
        {{root + "/empty", root + "/texts/notes.txt", root + "/deep"}, true},
        {{}, false},
    };
    // An empty list holds nothing to add; a mixed list is true if any of its entries reaches a
    // supported name.
    for (const auto &c : cases)
        EXPECT_EQ(SourceAdder::HoldsSomethingToAdd(c.paths), c.expected)
            << (c.paths.empty() ? std::string("nothing") : c.paths.back());
}

}  // namespace
}  // namespace sonvera
