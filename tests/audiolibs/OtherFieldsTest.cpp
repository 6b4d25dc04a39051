/*
 * Checks that the tag component carries extra fields beside its own title, artist, track, year and
 * genre through a save and a reread, in every container the cases list. Each test makes a short
 * tone with ffmpeg in a temporary directory, opens it with a component from newTags, and reaches
 * the extra fields through the TagProperties interface that othersOf queries. Writes go through
 * SaveTo, and results are read with a second, fresh component, so nothing kept in the writer's
 * memory can satisfy the checks. Values are compared after sorted, because some formats return a
 * field's values in a different order.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>

#include <taglib/mp4file.h>
#include <taglib/tpropertymap.h>

#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"
#include "components/TagProperties.h"

namespace sonvera {
namespace {

// Registers every component before creating one, so any test may call this first; each call
// returns a new component with no file open.
ComPtr<DuvuvAraruruzeze2> newTags() {
    test::RegisterAllComponents();
    return CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
}

// TagLib reads the several values of an ASF attribute back in another order.
TagFieldMap sorted(TagFieldMap fields) {
    // Only the values inside each key are reordered; the keys themselves are untouched, so a
    // comparison still needs the same set of field names on both sides.
    for (auto &[key, values] : fields) std::sort(values.begin(), values.end());
    return fields;
}

// EXPECT rather than ASSERT, since gtest's fatal assertions can only be used in functions that
// return void.
ComPtr<TagProperties> othersOf(const ComPtr<DuvuvAraruruzeze2> &tags) {
    auto others = queryInterface<TagProperties>(tags.get());
    EXPECT_TRUE(others);
    return others;
}

// The set mixes single values, a field with two values (COMPOSER), a value with a line break
// (LYRICS) and numbers that form totals; every container must return all of them unless its case
// lists them as lost.
const TagFieldMap kFields = {
    {"ALBUMARTIST", {"Album Artist"}},
    {"COMPOSER", {"Composer One", "Composer Two"}},
    {"CONDUCTOR", {"Conductor"}},
    {"DISCNUMBER", {"2"}},
    {"DISCTOTAL", {"3"}},
    {"TRACKTOTAL", {"12"}},
    {"LYRICS", {"Line one\nLine two"}},
    {"ISRC", {"GBAYE0000001"}},
    {"BPM", {"128"}},
    {"COPYRIGHT", {"2001 Label Co"}},
    {"LABEL", {"Label Co"}},
    {"MUSICBRAINZ_ALBUMID", {"11111111-1111-1111-1111-111111111111"}},
    {"MUSICBRAINZ_TRACKID", {"33333333-3333-3333-3333-333333333333"}},
    {"REPLAYGAIN_TRACK_GAIN", {"-6.50 dB"}},
    {"REPLAYGAIN_ALBUM_PEAK", {"0.999000"}},
};

struct Container {
    const char *name;
    std::vector<std::string> ffmpegArgs;
    // Names removed from the expected map before comparing, for fields the container drops on
    // save.
    std::vector<std::string> lost;  // fields its tags cannot hold
};

void PrintTo(const Container &c, std::ostream *os) { *os << c.name; }

class OtherFieldsRoundTrip : public ::testing::TestWithParam<Container> {
protected:
    QTemporaryDir dir;
};

// The fields go in beside the seven, come back by their unified names with
// every value, and leave the seven as they were.
TEST_P(OtherFieldsRoundTrip, ComeBackBesideTheSeven) {
    const Container &c = GetParam();
    // The file's extension is the case's name, e.g. "a.wma" for the wma case.
    const std::string path = dir.filePath(QString("a.") + c.name).toStdString();
    test::MakeTone(path, 0.5, 44100, 2, c.ffmpegArgs);
    auto tags = newTags();
    tags->Open(path);
    // A freshly made tone carries no extra fields, which is checked before any are set.
    EXPECT_TRUE(othersOf(tags)->OtherFields().empty());
    tags->SetTitle("Title");
    tags->SetArtist("Artist");
    tags->SetTrack(5);
    tags->SetYear(2001);
    tags->SetGenre(17);
    // A field of the seven among them does not win over the component's own.
    TagFieldMap given = kFields;
    given["TITLE"] = {"Not the title"};
    othersOf(tags)->SetOtherFields(given);
    // Saves over the same path it opened.
    tags->SaveTo(path);

    // A second component rereads the file, so the check sees only what was written to disk.
    auto reread = newTags();
    reread->Open(path);
    TagFieldMap expected = kFields;
    // For wma, TRACKTOTAL is erased, leaving the other fields to compare.
    for (const std::string &field : c.lost) expected.erase(field);
    EXPECT_EQ(sorted(othersOf(reread)->OtherFields()), sorted(expected));
    EXPECT_EQ(reread->Title(), "Title");
    EXPECT_EQ(reread->Artist(), "Artist");
    EXPECT_EQ(reread->Track(), 5);
    EXPECT_EQ(reread->Year(), 2001);
    EXPECT_EQ(reread->Genre(), 17);
}

// Each case's name is both its file extension and its test name; only wma lists a field it loses.
INSTANTIATE_TEST_SUITE_P(
    Containers, OtherFieldsRoundTrip,
    ::testing::Values(Container{"mp3", {"-c:a", "libmp3lame"}, {}}, Container{"mp2", {"-c:a", "mp2"}, {}},
                      Container{"wav", {"-c:a", "pcm_s16le"}, {}}, Container{"aiff", {"-c:a", "pcm_s16be"}, {}},
                      Container{"flac", {"-c:a", "flac"}, {}}, Container{"ogg", {"-c:a", "libvorbis"}, {}},
                      Container{"opus", {"-c:a", "libopus"}, {}}, Container{"wv", {"-c:a", "wavpack"}, {}},
                      Container{"m4a", {"-c:a", "aac"}, {}}, Container{"wma", {"-c:a", "wmav2"}, {"TRACKTOTAL"}}),
    [](const auto &info) { return std::string(info.param.name); });

// What other programs wrote: the seven, pictures and the maker's name stay
// out; a number with its total ("2/3") reads as the number and the total.
TEST(OtherFields, LeaveOutTheSevenPicturesAndTheEncoder) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.m4a").toStdString();
    // Track and disc are written with totals ("4/9", "1/2"), and the title is one of the
    // component's own fields, so it must stay out of the extra fields.
    test::MakeTone(path, 0.5, 44100, 2,
                   {"-c:a", "aac", "-metadata", "title=T", "-metadata", "track=4/9", "-metadata", "disc=1/2",
                    "-metadata", "composer=C", "-metadata", "album_artist=AA"});
    {
        // Scoped so the TagLib file is saved and closed before the component opens the same path.
        TagLib::MP4::File file(path.c_str());
        ASSERT_TRUE(file.isValid());
        TagLib::MP4::CoverArtList covers;
        // Adds a cover item of PNG type; pictures must not appear among the extra fields.
        covers.append(TagLib::MP4::CoverArt(TagLib::MP4::CoverArt::PNG, TagLib::ByteVector("\x89PNG\r\n\x1a\n", 8)));
        file.tag()->setItem("covr", covers);
        ASSERT_TRUE(file.save());
    }
    auto tags = newTags();
    tags->Open(path);
    // No TITLE and no cover: "4/9" leaves only TRACKTOTAL 9 here while Track() gives 4, and "1/2"
    // becomes DISCNUMBER 1 and DISCTOTAL 2.
    const TagFieldMap expected = {{"ALBUMARTIST", {"AA"}},
                                  {"COMPOSER", {"C"}},
                                  {"DISCNUMBER", {"1"}},
                                  {"DISCTOTAL", {"2"}},
                                  {"TRACKTOTAL", {"9"}}};
    EXPECT_EQ(othersOf(tags)->OtherFields(), expected);
    EXPECT_EQ(tags->Track(), 4);
}

// A field the format has no place for is left out; the save still succeeds.
TEST(OtherFields, AFieldTheTagCannotHoldDoesNotFailTheSave) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.m4a").toStdString();
    test::MakeTone(path, 0.5, 44100, 2, {"-c:a", "aac"});
    auto tags = newTags();
    tags->Open(path);
    tags->SetTitle("Title");
    // Of the two fields given, only COMPOSER comes back after the reread.
    othersOf(tags)->SetOtherFields({{"SOME_OWN_FIELD", {"x"}}, {"COMPOSER", {"C"}}});
    EXPECT_NO_THROW(tags->SaveTo(path));
    auto reread = newTags();
    reread->Open(path);
    EXPECT_EQ(othersOf(reread)->OtherFields(), (TagFieldMap{{"COMPOSER", {"C"}}}));
    EXPECT_EQ(reread->Title(), "Title");
}

// The component is reused from file to file: opening one forgets the last one's fields.
TEST(OtherFields, OpeningAnotherFileForgetsTheLastOnesFields) {
    QTemporaryDir dir;
    const std::string tagged = dir.filePath("a.flac").toStdString();
    const std::string bare = dir.filePath("b.flac").toStdString();
    // Only the first file gets a CONDUCTOR field, written by ffmpeg's metadata option.
    test::MakeTone(tagged, 0.5, 44100, 2, {"-c:a", "flac", "-metadata", "CONDUCTOR=Someone"});
    test::MakeTone(bare, 0.5, 44100, 2, {"-c:a", "flac"});
    auto tags = newTags();
    tags->Open(tagged);
    EXPECT_EQ(othersOf(tags)->OtherFields(), (TagFieldMap{{"CONDUCTOR", {"Someone"}}}));
    // The same component opens a second file without being closed first.
    tags->Open(bare);
    EXPECT_TRUE(othersOf(tags)->OtherFields().empty());
}

}  // namespace
}  // namespace sonvera
