/*
 * Checks, per audio family, that the tag component writes and reads the seven text fields and a
 * cover the way other readers expect. Each test makes a tone file with ffmpeg, saves tags through
 * one component, opens the file again through a fresh component, then checks the result with
 * ffprobe or TagLib. An md5 of the decoded audio, taken before the save, shows that only the tags
 * changed. Families covered: AIFF and AIFC text chunks, WavPack APE tags, types told by content
 * rather than by name, and the generic TagLib path for TTA.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include <taglib/apetag.h>
#include <taglib/wavpackfile.h>

#include "CoverArtSupport.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/CoverPicture.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera {
namespace {

// The component through both of its interfaces.
struct TagComponent {
    // Components are registered before CreateInstance. The cover interface is queried from the
    // same object, so one SaveTo writes both the text fields and the picture.
    TagComponent() {
        test::RegisterAllComponents();
        tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
        cover = queryInterface<CoverPicture>(tags.get());
    }
    ComPtr<DuvuvAraruruzeze2> tags;
    ComPtr<CoverPicture> cover;
};

// The audio as ffmpeg decodes it, to compare before and after a tag save.
std::string audioDigest(const std::string &path) {
    // Only the audio stream is mapped into ffmpeg's md5 output, so moving or rewriting tag bytes
    // leaves the digest unchanged while any change to the samples alters it.
    std::string out;
    test::RunProgram("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"}, &out);
    return out;
}

// The probe is const, so operator[] is not available. An absent key gives an empty string rather
// than throwing, which keeps the failure message readable.
std::string probeTag(const test::ProbeResult &probe, const std::string &key) {
    const auto found = probe.tags.find(key);
    return found == probe.tags.end() ? std::string() : found->second;
}

// What the tags of another program leave in the file: AIFF text chunks, or an
// APE tag whose year is "DATE".
const std::vector<std::string> kOldTags = {"-metadata", "title=Old title",     "-metadata", "artist=Old artist",
                                           "-metadata", "comment=Old comment", "-metadata", "date=1987"};

// One output family. The year key differs because ffprobe reports the AIFF year as "date" and the
// WavPack APE year as "year".
struct OutputType {
    const char *name;
    const char *fileName;
    std::vector<std::string> codec;
    const char *yearKey;    // what ffprobe calls the year
    const char *imageType;  // "PNG" or "JPG"
    const char *mimeType;
};

// Lets gtest print the case by its name in failure messages.
void PrintTo(const OutputType &t, std::ostream *os) { *os << t.name; }

// Each parameter run gets its own temporary directory, removed when the test ends.
class OutputTypeTags : public ::testing::TestWithParam<OutputType> {
protected:
    QTemporaryDir dir;
};

// The seven fields and a cover replace what the file had, read back through
// the component and through ffprobe; cleared ones leave nothing behind.
TEST_P(OutputTypeTags, HoldEveryFieldAndTheCover) {
    const OutputType &t = GetParam();
    const std::string path = dir.filePath(t.fileName).toStdString();
    std::vector<std::string> args = t.codec;
    // The old tags are appended after the codec, so the file starts out with tags the save must
    // replace rather than add to.
    args.insert(args.end(), kOldTags.begin(), kOldTags.end());
    test::MakeTone(path, 1.0, 44100, 2, args);
    const std::string audio = audioDigest(path);
    ASSERT_FALSE(audio.empty());

    // Accented Latin, Cyrillic and CJK text check that the UTF-8 bytes survive the family's text
    // encoding.
    const std::string title = "Café – Ünïcödé", artist = "Кириллица", album = "漢字のアルバム";
    const std::string image = test::MakeImage(t.imageType, 32, 24);
    TagComponent c;
    c.tags->SetTitle(title);
    c.tags->SetArtist(artist);
    c.tags->SetAlbum(album);
    c.tags->SetComments("A comment");
    // Genre number 17 must come back as the number from the component and as the name "Rock" from
    // ffprobe.
    c.tags->SetGenre(17);
    c.tags->SetYear(1999);
    c.tags->SetTrack(7);
    c.cover->SetPicture(std::make_shared<const std::string>(image), t.mimeType);
    c.tags->SaveTo(path);

    // A fresh component, so the values come from the file and not from the state left in c.
    TagComponent reread;
    reread.tags->Open(path);
    EXPECT_EQ(reread.tags->Title(), title);
    EXPECT_EQ(reread.tags->Artist(), artist);
    EXPECT_EQ(reread.tags->Album(), album);
    EXPECT_EQ(reread.tags->Comments(), "A comment");
    EXPECT_EQ(reread.tags->Genre(), 17);
    EXPECT_EQ(reread.tags->Year(), 1999);
    EXPECT_EQ(reread.tags->Track(), 7);
    // Asserted first so the dereference on the next line never meets a null picture.
    ASSERT_TRUE(reread.cover->Picture());
    EXPECT_EQ(*reread.cover->Picture(), image);
    EXPECT_EQ(reread.cover->PictureMimeType(), t.mimeType);

    const test::ProbeResult probe = test::Probe(path);
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probeTag(probe, "title"), title);
    EXPECT_EQ(probeTag(probe, "artist"), artist);
    EXPECT_EQ(probeTag(probe, "album"), album);
    EXPECT_EQ(probeTag(probe, "comment"), "A comment");
    EXPECT_EQ(probeTag(probe, "genre"), "Rock");
    EXPECT_EQ(probeTag(probe, t.yearKey), "1999");
    EXPECT_EQ(probeTag(probe, "track"), "7");
    const test::AttachedPicture picture = test::ProbeAttachedPicture(path);
    EXPECT_TRUE(picture.found);
    EXPECT_EQ(picture.bytes, image);
    EXPECT_EQ(audioDigest(path), audio);

    // The reread component still holds every field loaded from the file. Clearing only the title,
    // comment, year and cover checks that those disappear while artist is written again unchanged.
    reread.tags->SetTitle("");
    reread.tags->SetComments("");
    reread.tags->SetYear(0);
    reread.cover->ClearPicture();
    reread.tags->SaveTo(path);
    TagComponent cleared;
    cleared.tags->Open(path);
    EXPECT_EQ(cleared.tags->Title(), "");
    EXPECT_EQ(cleared.tags->Comments(), "");
    EXPECT_EQ(cleared.tags->Year(), 0);
    EXPECT_EQ(cleared.tags->Artist(), artist);
    EXPECT_FALSE(cleared.cover->Picture());
    const test::ProbeResult after = test::Probe(path);
    // A cleared field must be absent, not stored as an empty value. Both year keys are checked,
    // because either one would show a stale year.
    for (const char *key : {"title", "comment", "date", "year"})
        EXPECT_EQ(after.tags.count(key), 0u) << key << " = " << probeTag(after, key);
    EXPECT_EQ(probeTag(after, "artist"), artist);
    EXPECT_FALSE(test::ProbeAttachedPicture(path).found);
    EXPECT_EQ(audioDigest(path), audio);
}

// The name lambda turns each parameter into the test name suffix, such as aiff or wavpack.
INSTANTIATE_TEST_SUITE_P(
    Types, OutputTypeTags,
    ::testing::Values(OutputType{"aiff", "a.aiff", {"-c:a", "pcm_s16be"}, "date", "PNG", "image/png"},
                      OutputType{"aifc", "a.aifc", {"-c:a", "pcm_f32be"}, "date", "JPG", "image/jpeg"},
                      OutputType{"wavpack", "a.wv", {"-c:a", "wavpack"}, "year", "JPG", "image/jpeg"}),
    [](const auto &info) { return std::string(info.param.name); });

// An APE tag keeps the cover the way other taggers look for it: an item
// "Cover Art (Front)" holding a file name, a zero byte and the image.
TEST(ApeCover, IsTheFrontCoverItemWithAFileName) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.wv").toStdString();
    // A plain WavPack file with no earlier tags, so the APE tag seen afterwards comes only from
    // the save.
    test::MakeTone(path, 0.5, 44100, 2, {"-c:a", "wavpack"});
    const std::string image = test::MakeImage("PNG", 16, 16);
    TagComponent c;
    c.cover->SetPicture(std::make_shared<const std::string>(image), "image/png");
    c.tags->SaveTo(path);

    // The file is opened without audio properties, because only the APE tag is inspected here.
    TagLib::WavPack::File file(path.c_str(), false);
    ASSERT_TRUE(file.hasAPETag());
    const auto &items = file.APETag()->itemListMap();
    // TagLib keys the APE item map in upper case, so the item is looked up as COVER ART (FRONT).
    const auto item = items.find("COVER ART (FRONT)");
    ASSERT_NE(item, items.end());
    EXPECT_EQ(item->second.type(), TagLib::APE::Item::Binary);
    const TagLib::ByteVector value = item->second.binaryData();
    // The length 10 takes the nine characters of "cover.png" plus their terminating zero byte,
    // which is the separator before the image bytes.
    EXPECT_EQ(std::string(value.data(), value.size()), std::string("cover.png", 10) + image);
}

struct ContentCase {
    const char *name;
    // keepsPictures is false only for WAV, whose tags here keep no cover.
    const char *madeAs;  // the name ffmpeg writes it under
    std::vector<std::string> codec;
    bool keepsPictures;
};

void PrintTo(const ContentCase &c, std::ostream *os) { *os << c.name; }

class TagsByContent : public ::testing::TestWithParam<ContentCase> {};

// A name that does not tell the type (a temporary one) is told by the content.
TEST_P(TagsByContent, AreWrittenAsTheContentsType) {
    const ContentCase &c = GetParam();
    QTemporaryDir dir;
    const std::string made = dir.filePath(c.madeAs).toStdString();
    test::MakeTone(made, 1.0, 44100, 2, c.codec);
    const std::string audio = audioDigest(made);
    const std::string image = test::MakeImage("PNG", 16, 16);
    // Two names that do not tell the type: one with no extension and one with an unknown
    // extension. Each iteration copies the made file again with overwrite, so both start from the
    // same untagged content.
    for (const char *name : {"untitled", "a.part"}) {
        const std::string path = dir.filePath(name).toStdString();
        std::filesystem::copy_file(made, path, std::filesystem::copy_options::overwrite_existing);
        TagComponent c1;
        c1.tags->SetTitle(std::string("Title of ") + name);
        c1.tags->SetYear(2001);
        c1.cover->SetPicture(std::make_shared<const std::string>(image), "image/png");
        c1.tags->SaveTo(path);

        const test::ProbeResult probe = test::Probe(path);
        ASSERT_TRUE(probe.ok) << name;
        EXPECT_EQ(probeTag(probe, "title"), std::string("Title of ") + name);
        EXPECT_EQ(audioDigest(path), audio) << name;
        // For WAV the picture bytes must be empty, which means no attached picture was written.
        EXPECT_EQ(test::ProbeAttachedPicture(path).bytes, c.keepsPictures ? image : "") << name;

        TagComponent reread;
        reread.tags->Open(path);
        EXPECT_EQ(reread.tags->Title(), std::string("Title of ") + name);
        EXPECT_EQ(reread.tags->Year(), 2001) << name;
        // The picture pointer is tested for presence only. Its bytes were already compared through
        // ffprobe above.
        EXPECT_EQ(static_cast<bool>(reread.cover->Picture()), c.keepsPictures) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, TagsByContent,
                         ::testing::Values(ContentCase{"aiff", "a.aiff", {"-c:a", "pcm_s16be"}, true},
                                           ContentCase{"wavpack", "a.wv", {"-c:a", "wavpack"}, true},
                                           ContentCase{"mp3", "a.mp3", {"-c:a", "libmp3lame"}, true},
                                           ContentCase{"wav", "a.wav", {"-c:a", "pcm_s16le"}, false},
                                           ContentCase{"flac", "a.flac", {"-c:a", "flac"}, true},
                                           ContentCase{"m4a", "a.m4a", {"-c:a", "aac"}, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A source whose name says another type than its content is read as its content.
TEST(MisnamedSource, IsReadAsItsContent) {
    QTemporaryDir dir;
    const struct {
        const char *made, *misnamed;
        // The AIFF source is given an ID3v2 chunk by ffmpeg, so its title must be found through
        // that chunk even under an Ogg name.
        std::vector<std::string> codec;
    } cases[] = {{"a.aiff", "aiff.ogg", {"-c:a", "pcm_s16be", "-write_id3v2", "1"}},
                 {"a.wv", "wavpack.flac", {"-c:a", "wavpack"}},
                 {"a.flac", "flac.m4a", {"-c:a", "flac"}}};
    for (const auto &c : cases) {
        const std::string made = dir.filePath(c.made).toStdString();
        std::vector<std::string> args = c.codec;
        // The title records the name the file was made under, so reading it back shows the
        // content's type was used.
        args.insert(args.end(), {"-metadata", std::string("title=Made as ") + c.made});
        test::MakeTone(made, 0.5, 44100, 2, args);
        const std::string path = dir.filePath(c.misnamed).toStdString();
        // A rename rather than a copy, so only the misnamed file exists.
        std::filesystem::rename(made, path);
        TagComponent tags;
        tags.tags->Open(path);
        EXPECT_EQ(tags.tags->Title(), std::string("Made as ") + c.made) << c.misnamed;
    }
}

// A type without a family of its own goes through TagLib's common interface:
// its text fields are kept, a cover is not.
TEST(GenericTags, KeepTheTextFieldsOfOtherTypes) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.tta").toStdString();
    // Without ffmpeg's own APE tag, which ffprobe would read instead of the ID3v2 tag.
    test::MakeTone(path, 1.0, 44100, 2, {"-c:a", "tta", "-fflags", "+bitexact"});
    const std::string audio = audioDigest(path);
    TagComponent c;
    c.tags->SetTitle("True Audio");
    c.tags->SetArtist("Artist");
    c.tags->SetYear(2003);
    // A cover is set, but the generic path is expected to drop it (checked below) while the text
    // fields are kept.
    c.cover->SetPicture(std::make_shared<const std::string>(test::MakeImage("PNG", 8, 8)), "image/png");
    c.tags->SaveTo(path);

    TagComponent reread;
    reread.tags->Open(path);
    EXPECT_EQ(reread.tags->Title(), "True Audio");
    EXPECT_EQ(reread.tags->Artist(), "Artist");
    EXPECT_EQ(reread.tags->Year(), 2003);
    EXPECT_FALSE(reread.cover->Picture());
    const test::ProbeResult probe = test::Probe(path);
    EXPECT_EQ(probeTag(probe, "title"), "True Audio");
    // The tag save must not touch the TTA audio frames.
    EXPECT_EQ(audioDigest(path), audio);
}

}  // namespace
}  // namespace sonvera
