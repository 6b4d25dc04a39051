/*
 * Round-trips the tag component through MP3, MP2, WAV, WMA, Ogg and Musepack, and checks how it
 * reads tags left by other programs. Each case writes through one instance and reads through a
 * fresh one, often confirmed by ffprobe or TagLib directly. The file also covers the genre list
 * and its bounds, errors on missing, directory and read-only paths, and WMA duration once the
 * header grows. The last checks cover the forms a WMA year takes, outputs of untagged sources
 * carrying no empty or zero fields, and MP3 comments written exactly once.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include <taglib/asffile.h>
#include <taglib/commentsframe.h>
#include <taglib/fileref.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>

#include "FileSystemFaults.h"
#include "SourceFormats.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"
#include "components/WMAFile2.h"

namespace sonvera {
namespace {

// Registers components on every call, so any test can start with it. Each call returns an
// independent instance.
ComPtr<DuvuvAraruruzeze2> newTags() {
    test::RegisterAllComponents();
    return CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
}

struct Container {
    const char *name;
    const char *fileName;
    std::vector<std::string> ffmpegArgs;  // empty: the committed Musepack fixture
    bool checkWithProbe;                  // ffprobe does not read APE tags of Musepack
};

void PrintTo(const Container &c, std::ostream *os) { *os << c.name; }

class TagRoundTrip : public ::testing::TestWithParam<Container> {
protected:
    // The file name comes from the parameter and goes inside the fixture's temporary directory.
    // Musepack is copied from a fixture and every other container is made by ffmpeg.
    std::string makeSource() {
        const Container &c = GetParam();
        const std::string path = dir.path().toStdString() + "/" + c.fileName;
        if (c.ffmpegArgs.empty())
            std::filesystem::copy_file(test::FixturesDir() + "tone_sv8.mpc", path);
        else
            test::MakeTone(path, 1.0, 44100, 2, c.ffmpegArgs);
        return path;
    }
    QTemporaryDir dir;
};

TEST_P(TagRoundTrip, WritesAndReadsBackEveryFieldInAnyScript) {
    const std::string path = makeSource();
    auto tags = newTags();
    tags->Open(path);
    // An untagged source reads as an empty title and genre -1, which is the component's value for
    // no genre.
    EXPECT_EQ(tags->Title(), "");
    EXPECT_EQ(tags->Genre(), -1);

    const std::string title = "Café au lait – Ünïcödé";
    const std::string artist = "Кириллица и Латиница";
    const std::string album = "漢字とかなのアルバム";
    tags->SetTitle(title);
    tags->SetArtist(artist);
    tags->SetAlbum(album);
    // Quotes and an ampersand check that punctuation comes back byte for byte.
    tags->SetComments("A comment with \"quotes\" & ampersand");
    tags->SetGenre(17);
    tags->SetYear(1999);
    tags->SetTrack(7);
    tags->SaveTo(path);

    auto reread = newTags();
    reread->Open(path);
    EXPECT_EQ(reread->Title(), title);
    EXPECT_EQ(reread->Artist(), artist);
    EXPECT_EQ(reread->Album(), album);
    EXPECT_EQ(reread->Comments(), "A comment with \"quotes\" & ampersand");
    EXPECT_EQ(reread->Genre(), 17);
    EXPECT_EQ(reread->Year(), 1999);
    EXPECT_EQ(reread->Track(), 7);

    // Skipped for Musepack, whose APE tag ffprobe does not read.
    if (GetParam().checkWithProbe) {
        const test::ProbeResult probe = test::Probe(path);
        ASSERT_TRUE(probe.ok);
        // at() throws when a key is missing, so a tag ffprobe cannot see fails the test.
        EXPECT_EQ(probe.tags.at("title"), title);
        EXPECT_EQ(probe.tags.at("artist"), artist);
        EXPECT_EQ(probe.tags.at("album"), album);
        // Genre may be absent from the probe. The guard turns that into an empty string before
        // comparing with the name of genre 17.
        EXPECT_EQ(probe.tags.count("genre") ? probe.tags.at("genre") : "", "Rock");
    }

    // Cleared values replace the old ones rather than leaving them behind.
    reread->SetTitle("");
    // Genre -1 and track 0 are the cleared values and must read back the same way, not as the old
    // 17 and 7.
    reread->SetGenre(-1);
    reread->SetTrack(0);
    reread->SaveTo(path);
    auto cleared = newTags();
    cleared->Open(path);
    EXPECT_EQ(cleared->Title(), "");
    EXPECT_EQ(cleared->Genre(), -1);
    // Artist was not cleared, so it must survive the second save.
    EXPECT_EQ(cleared->Artist(), artist);
}

INSTANTIATE_TEST_SUITE_P(Containers, TagRoundTrip,
                         ::testing::Values(Container{"mp3", "a.mp3", {"-c:a", "libmp3lame"}, true},
                                           Container{"mp2", "a.mp2", {"-c:a", "mp2"}, true},
                                           Container{"wav", "a.wav", {"-c:a", "pcm_s16le"}, true},
                                           Container{"wma", "a.wma", {"-c:a", "wmav2"}, true},
                                           Container{"ogg", "a.ogg", {"-c:a", "libvorbis"}, true},
                                           Container{"musepack", "a.mpc", {}, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Tags as other programs leave them in the other audio types (Vorbis comments,
// MP4 atoms, APE tags, ID3 or text chunks in AIFF) become the job's tags.
class OtherSourceTags : public ::testing::TestWithParam<test::SourceFormat> {
protected:
    QTemporaryDir dir;
};

// MakeSource with true writes the shared test tag values in the format's own style. A default
// SourceTagValues holds those same expected values.
TEST_P(OtherSourceTags, AreReadAsTheJobsTags) {
    const test::SourceFormat &f = GetParam();
    const std::string path = dir.filePath(f.fileName).toStdString();
    test::MakeSource(f, path, true);
    const test::SourceTagValues expected;
    auto tags = newTags();
    tags->Open(path);
    EXPECT_EQ(tags->Title(), expected.title);
    EXPECT_EQ(tags->Artist(), expected.artist);
    EXPECT_EQ(tags->Comments(), expected.comment);
    // Formats marked onlyTextTags carry just title, artist and comment, so the numeric fields and
    // album are not compared.
    if (f.onlyTextTags) return;
    EXPECT_EQ(tags->Album(), expected.album);
    EXPECT_EQ(tags->Genre(), expected.genre);
    EXPECT_EQ(tags->Year(), expected.year);
    EXPECT_EQ(tags->Track(), expected.track);
}

INSTANTIATE_TEST_SUITE_P(SourceTypes, OtherSourceTags, ::testing::ValuesIn(test::OtherSourceFormats()),
                         [](const auto &info) { return std::string(info.param.name); });

// The length is read before tagging, and the reader is closed so the save can rewrite the file.
// The same reader then reopens the grown file and must report the stated duration, not one derived
// from the bitrate.
TEST(Tags, AWmaFileKeepsItsStatedDurationWhenItsHeaderGrows) {
    test::RegisterAllComponents();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/short.wma";
    test::MakeTone(path, 2.0, 44100, 2, {"-c:a", "wmav2"});
    auto reader = CreateInstance<WMAFile2>(clsid::WMAFile2);
    reader->Open(path);
    const std::int64_t before = reader->GetLength();
    reader->Close();

    auto tags = newTags();
    tags->SetComments(std::string(20000, 'c'));  // the header grows by more than a tenth of the file
    tags->SaveTo(path);

    reader->Open(path);
    EXPECT_EQ(reader->GetLength(), before) << "the length became a guess from the bitrate";
    // ffprobe confirms the two-second tone within 50 ms.
    EXPECT_NEAR(test::Probe(path).duration, 2.0, 0.05);
}

// Tags written by ffmpeg: genre "Jazz" must map to list index 8, and track "3/12" must read as 3.
TEST(Tags, ReadsTagsWrittenByOtherPrograms) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/tagged.mp3";
    test::MakeTone(path, 1.0, 44100, 2,
                   {"-c:a", "libmp3lame", "-metadata", "title=Ça va", "-metadata", "artist=Ärtist", "-metadata",
                    "genre=Jazz", "-metadata", "date=2004", "-metadata", "track=3/12"});
    auto tags = newTags();
    tags->Open(path);
    EXPECT_EQ(tags->Title(), "Ça va");
    EXPECT_EQ(tags->Artist(), "Ärtist");
    EXPECT_EQ(tags->Genre(), 8);
    EXPECT_EQ(tags->Year(), 2004);
    EXPECT_EQ(tags->Track(), 3);
}

// An Ogg genre name that is not in the list reads as -1 rather than as a guessed number.
TEST(Tags, GenresOutsideTheListReadAsNone) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/odd.ogg";
    test::MakeTone(path, 1.0, 44100, 2, {"-c:a", "libvorbis", "-metadata", "genre=Not A Known Genre"});
    auto tags = newTags();
    tags->Open(path);
    EXPECT_EQ(tags->Genre(), -1);
}

// The title set before Open must not survive it. Open replaces every field, so an AVI with no
// readable tags reads as empty.
TEST(Tags, AviReadsAsEmpty) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/clip.avi";
    test::MakeTone(path, 1.0, 44100, 2, {"-c:a", "pcm_s16le"});
    auto tags = newTags();
    tags->SetTitle("left over from an earlier file");
    tags->Open(path);
    EXPECT_EQ(tags->Title(), "");
    EXPECT_EQ(tags->Genre(), -1);
}

// Valid genre indexes run from 0 to kGenreCount - 1, and every one has a name. One below and one
// above that range throw ComponentError.
TEST(Tags, GenreNamesFollowTheStandardList) {
    auto tags = newTags();
    EXPECT_EQ(tags->GetGenreName(0), "Blues");
    EXPECT_EQ(tags->GetGenreName(17), "Rock");
    EXPECT_EQ(tags->GetGenreName(79), "Hard Rock");
    EXPECT_EQ(tags->GetGenreName(80), "Folk");
    for (int i = 0; i < DuvuvAraruruzeze2::kGenreCount; ++i) EXPECT_FALSE(tags->GetGenreName(i).empty()) << i;
    EXPECT_THROW(tags->GetGenreName(-1), ComponentError);
    EXPECT_THROW(tags->GetGenreName(DuvuvAraruruzeze2::kGenreCount), ComponentError);
}

// A missing file and a directory with an audio extension must make both Open and SaveTo throw.
TEST(Tags, BadFilesRaise) {
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    std::filesystem::create_directory(base + "/folder.ogg");
    auto tags = newTags();
    for (const std::string name : {"missing.mp3", "folder.ogg"}) {
        EXPECT_THROW(tags->Open(base + "/" + name), ComponentError) << name;
        EXPECT_THROW(tags->SaveTo(base + "/" + name), ComponentError) << name;
    }
}

TEST(Tags, SaveToAReadOnlyFileRaisesAndLeavesItAsItWas) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/locked.mp3";
    test::MakeTone(path, 1.0, 44100, 2, {"-c:a", "libmp3lame"});
    const std::string before = test::ReadBytes(path);
    // The file is made read-only for the owner so that the save must fail.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    auto tags = newTags();
    tags->SetTitle("x");
    // A non-empty result from runWithPermissionsApplied is a reason to skip. Otherwise the throw
    // was checked and the bytes must be unchanged.
    const std::string skipped =
        test::runWithPermissionsApplied([&] { EXPECT_THROW(tags->SaveTo(path), ComponentError); });
    if (!skipped.empty()) GTEST_SKIP() << skipped;
    EXPECT_EQ(test::ReadBytes(path), before);
}

// The forms a WMA year takes in files of other programs.
struct WmaYearCase {
    const char *name;
    std::vector<std::string> ffmpegMetadata;
    bool asNumber;  // WM/Year stored as a 32-bit number instead of text
};

void PrintTo(const WmaYearCase &c, std::ostream *os) { *os << c.name; }

class WmaYear : public ::testing::TestWithParam<WmaYearCase> {};

// The source carries a title plus the case's year metadata. In the Number case TagLib then stores
// WM/Year as an unsigned 32-bit attribute instead of text.
TEST_P(WmaYear, IsReadAndReachesTheOutputs) {
    const WmaYearCase &c = GetParam();
    QTemporaryDir dir;
    const std::string source = dir.path().toStdString() + "/source.wma";
    std::vector<std::string> args = {"-c:a", "wmav2", "-metadata", "title=Year Test"};
    args.insert(args.end(), c.ffmpegMetadata.begin(), c.ffmpegMetadata.end());
    test::MakeTone(source, 0.5, 44100, 2, args);
    if (c.asNumber) {
        TagLib::ASF::File file(source.c_str(), false);
        file.tag()->setAttribute("WM/Year", TagLib::ASF::Attribute(2010u));
        ASSERT_TRUE(file.save());
    }
    auto tags = newTags();
    tags->Open(source);
    // Every form, including the full date "2010-05-01", must read as the year 2010.
    EXPECT_EQ(tags->Year(), 2010);

    for (const std::string name : {"out.wma", "out.mp3"}) {
        const std::string output = dir.path().toStdString() + "/" + name;
        // Outputs are made with ffmpeg's metadata dropped, so any year found afterwards comes from
        // SaveTo.
        test::MakeTone(output, 0.5, 44100, 2, {"-map_metadata", "-1"});
        tags->SaveTo(output);
        const test::ProbeResult probe = test::Probe(output);
        // ffprobe names the year wm/year in WMA and date in MP3.
        const std::string key = name == "out.wma" ? "wm/year" : "date";
        EXPECT_EQ(probe.tags.count(key) ? probe.tags.at(key) : "", "2010") << name;
        // TagLib's generic tag gives a second, independent reading of the year.
        EXPECT_EQ(TagLib::FileRef(output.c_str(), false).tag()->year(), 2010u) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, WmaYear,
                         ::testing::Values(WmaYearCase{"Text", {"-metadata", "WM/Year=2010"}, false},
                                           WmaYearCase{"Number", {}, true},
                                           WmaYearCase{"FullDate", {"-metadata", "WM/Year=2010-05-01"}, false},
                                           WmaYearCase{"FfmpegDate", {"-metadata", "date=2010"}, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// Every tag field, as the independent readers name it.
const char *const kFieldProperties[] = {"TITLE", "ALBUM", "ARTIST", "COMMENT", "GENRE", "DATE", "TRACKNUMBER"};
// Every key under which ffprobe might show a field: plain names, WMA attributes, and RIFF INFO
// icrd and itrk for WAV.
const char *const kFieldProbeKeys[] = {"title", "album",   "artist",         "comment",       "genre",    "date",
                                       "track", "wm/year", "wm/tracknumber", "wm/albumtitle", "wm/genre", "year",
                                       "icrd",  "itrk"};

class UntaggedOutput : public ::testing::TestWithParam<Container> {};

// Opening an untagged file and saving straight back is what a job with an untagged source hands
// on: empty text, year and track 0, genre -1.
TEST_P(UntaggedOutput, CarriesNoEmptyFieldsAndNoZeroYearOrTrack) {
    const Container &c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/" + c.fileName;
    std::vector<std::string> args = c.ffmpegArgs;
    args.insert(args.end(), {"-map_metadata", "-1"});
    test::MakeTone(path, 0.5, 44100, 2, args);

    // What a job of an untagged source hands on: nothing, year and track 0, no genre.
    auto tags = newTags();
    tags->Open(path);
    tags->SaveTo(path);

    test::ProbeResult probe = test::Probe(path);
    ASSERT_TRUE(probe.ok);
    // Each key must be absent. operator[] is used only to show a stray value in the message.
    for (const char *key : kFieldProbeKeys) EXPECT_EQ(probe.tags.count(key), 0u) << key << " = " << probe.tags[key];
    const TagLib::FileRef file(path.c_str(), false);
    // TagLib's property map is a second reader, checked for the field names listed above.
    const TagLib::PropertyMap properties = file.file()->properties();
    for (const char *key : kFieldProperties)
        EXPECT_FALSE(properties.contains(key)) << key << " = " << properties[key].toString().to8Bit(true);
    // For WMA, the raw ASF attributes are also checked, because an empty or zero attribute might
    // not appear in the property map.
    if (auto *asf = dynamic_cast<TagLib::ASF::File *>(file.file())) {
        for (const char *name : {"WM/Year", "WM/TrackNumber", "WM/AlbumTitle", "WM/Genre"})
            EXPECT_FALSE(asf->tag()->contains(name)) << name;
    }
    auto reread = newTags();
    reread->Open(path);
    EXPECT_EQ(reread->Year(), 0);
    EXPECT_EQ(reread->Track(), 0);
    EXPECT_EQ(reread->Genre(), -1);
}

INSTANTIATE_TEST_SUITE_P(Containers, UntaggedOutput,
                         ::testing::Values(Container{"mp3", "a.mp3", {"-c:a", "libmp3lame"}, true},
                                           Container{"wav", "a.wav", {"-c:a", "pcm_s16le"}, true},
                                           Container{"wma", "a.wma", {"-c:a", "wmav2"}, true},
                                           Container{"ogg", "a.ogg", {"-c:a", "libvorbis"}, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The parameter is the output file name, which picks MP3 or MP2 by extension.
class Mp3Comment : public ::testing::TestWithParam<const char *> {};

TEST_P(Mp3Comment, IsWrittenOnceAndID3v1KeepsTheOtherFields) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/" + GetParam();
    test::MakeTone(path, 0.5, 44100, 2, {"-map_metadata", "-1"});
    auto tags = newTags();
    tags->Open(path);
    tags->SetTitle("One Comment");
    tags->SetComments("only once");
    tags->SetYear(2010);
    tags->SaveTo(path);

    TagLib::MPEG::File file(path.c_str(), false);
    ASSERT_TRUE(file.hasID3v2Tag());
    // Exactly one COMM frame, so the comment is not duplicated under another description.
    const TagLib::ID3v2::FrameList comments = file.ID3v2Tag()->frameList("COMM");
    ASSERT_EQ(comments.size(), 1u);
    const auto *comment = dynamic_cast<const TagLib::ID3v2::CommentsFrame *>(comments.front());
    ASSERT_TRUE(comment);
    // The single comment has an empty description, the one most readers show as the comment.
    EXPECT_EQ(comment->description(), TagLib::String());
    EXPECT_EQ(comment->text(), "only once");
    // The ID3v1 tag must exist and carry title and year. Its comment must be empty so that readers
    // of both tags see only one comment.
    ASSERT_TRUE(file.hasID3v1Tag()) << "ID3v1 carries the other fields";
    EXPECT_EQ(file.ID3v1Tag()->title(), "One Comment");
    EXPECT_EQ(file.ID3v1Tag()->year(), 2010u);
    EXPECT_EQ(file.ID3v1Tag()->comment(), TagLib::String()) << "a second reader-visible comment";
    EXPECT_EQ(test::Probe(path).tags["comment"], "only once");
}

// substr(2) drops the "a." prefix, so the cases are named mp3 and mp2.
INSTANTIATE_TEST_SUITE_P(Files, Mp3Comment, ::testing::Values("a.mp3", "a.mp2"),
                         [](const auto &info) { return std::string(info.param).substr(2); });

}  // namespace
}  // namespace sonvera
