/*
 * Tests the picture side of the tag component. A CoverPicture taken from a DuvuvAraruruzeze2
 * instance reads the embedded picture's bytes and MIME type from several containers and prefers
 * the front cover. It writes a replacement or a removal back on save and refuses empty or
 * oversized pictures. Each test builds its own media with ffmpeg-driven helpers in a temporary
 * folder and compares raw bytes.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "CoverArtSupport.h"
#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/CoverPicture.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera {
namespace {

// Registers all component libraries first, so any test may call this on its own; the picture
// interface is asked of a freshly created tag object.
ComPtr<CoverPicture> newCover() {
    test::RegisterAllComponents();
    return queryInterface<CoverPicture>(CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2).get());
}

struct PictureSource {
    const char *name;
    const char *fileName;
    // Extra ffmpeg arguments that choose the audio codec, and for AIFF also turn on its ID3 tag.
    std::vector<std::string> codec;
    const char *imageFormat;  // "PNG" or "JPG"
    const char *mimeType;
};

// Names a failing case in gtest output.
void PrintTo(const PictureSource &s, std::ostream *os) { *os << s.name; }

class SourcePicture : public ::testing::TestWithParam<PictureSource> {
protected:
    QTemporaryDir dir;
};

TEST_P(SourcePicture, IsReadWithItsBytesAndType) {
    const PictureSource &s = GetParam();
    const std::string path = dir.filePath(s.fileName).toStdString();
    const std::string image = test::MakeImage(s.imageFormat, 40, 30);
    test::MakeSourceWithPicture(path, s.codec, image);

    auto cover = newCover();
    ASSERT_TRUE(cover) << "the tag component answers for pictures";
    // An unrelated 8x8 picture is set before opening, so the test shows that Open replaces
    // whatever the object held.
    cover->SetPicture(std::make_shared<const std::string>(test::MakeImage("PNG", 8, 8)), "image/png");
    queryInterface<DuvuvAraruruzeze2>(cover.get())->Open(path);
    ASSERT_TRUE(cover->Picture());
    // The bytes must come back unchanged, not re-encoded.
    EXPECT_EQ(*cover->Picture(), image);
    EXPECT_EQ(cover->PictureMimeType(), s.mimeType);

    // A file without one leaves none behind from the one before.
    const std::string plain = dir.filePath(QString("plain_") + s.fileName).toStdString();
    // Same codec and container with half a second of tone, but no picture attached.
    test::MakeTone(plain, 0.5, 44100, 2, s.codec);
    queryInterface<DuvuvAraruruzeze2>(cover.get())->Open(plain);
    EXPECT_FALSE(cover->Picture());
}

// Each container stores its picture in its own way, as the case names say; PNG and JPG both appear
// across the cases, so both MIME types are checked.
INSTANTIATE_TEST_SUITE_P(
    Containers, SourcePicture,
    ::testing::Values(PictureSource{"mp3_apic", "a.mp3", {"-c:a", "libmp3lame"}, "PNG", "image/png"},
                      PictureSource{"flac_block", "a.flac", {"-c:a", "flac"}, "JPG", "image/jpeg"},
                      PictureSource{"ogg_comment", "a.ogg", {"-c:a", "libvorbis"}, "PNG", "image/png"},
                      PictureSource{"opus_comment", "a.opus", {"-c:a", "libopus"}, "JPG", "image/jpeg"},
                      PictureSource{"m4a_covr", "a.m4a", {"-c:a", "aac"}, "JPG", "image/jpeg"},
                      PictureSource{"wma_wm_picture", "a.wma", {"-c:a", "wmav2"}, "PNG", "image/png"},
                      PictureSource{"wavpack_ape", "a.wv", {"-c:a", "wavpack"}, "JPG", "image/jpeg"},
                      PictureSource{
                          "aiff_id3", "a.aiff", {"-c:a", "pcm_s16be", "-write_id3v2", "1"}, "PNG", "image/png"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CoverPicture, TheFrontCoverIsPreferredToAnEarlierPicture) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("two.mp3").toStdString();
    const std::string other = test::MakeImage("PNG", 10, 10), front = test::MakeImage("PNG", 20, 20);
    test::WriteBytes(path + ".1", other);
    test::WriteBytes(path + ".2", front);
    // Builds an MP3 with two attached pictures. Stream 1 is the 10x10 image with no comment and
    // stream 2 is the 20x20 one marked as the front cover, so the front cover is not the first
    // picture.
    ASSERT_EQ(test::RunProgram("ffmpeg", {"-v",
                                          "error",
                                          "-f",
                                          "lavfi",
                                          "-i",
                                          "sine=duration=0.5",
                                          "-i",
                                          path + ".1",
                                          "-i",
                                          path + ".2",
                                          "-map",
                                          "0",
                                          "-map",
                                          "1",
                                          "-map",
                                          "2",
                                          "-c:a",
                                          "libmp3lame",
                                          "-c:v",
                                          "copy",
                                          "-disposition:v",
                                          "attached_pic",
                                          "-metadata:s:v:1",
                                          "comment=Cover (front)",
                                          path}),
              0);
    auto cover = newCover();
    queryInterface<DuvuvAraruruzeze2>(cover.get())->Open(path);
    ASSERT_TRUE(cover->Picture());
    EXPECT_EQ(*cover->Picture(), front);
}

TEST(CoverPicture, ACoverReplacesTheFilesOwnAndAClearedOneRemovesIt) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("a.flac").toStdString();
    test::MakeSourceWithPicture(path, {"-c:a", "flac"}, test::MakeImage("PNG", 10, 10));
    auto cover = newCover();
    auto tags = queryInterface<DuvuvAraruruzeze2>(cover.get());
    tags->Open(path);
    const std::string replacement = test::MakeImage("JPG", 12, 12);
    // The replacement is a JPEG over a PNG, so the probe's mjpeg codec shows the old picture was
    // not kept.
    cover->SetPicture(std::make_shared<const std::string>(replacement), "image/jpeg");
    tags->SaveTo(path);
    const test::AttachedPicture found = test::ProbeAttachedPicture(path);
    EXPECT_EQ(found.codec, "mjpeg");
    EXPECT_EQ(found.bytes, replacement);

    // Saving after ClearPicture must leave the file with no attached picture at all.
    cover->ClearPicture();
    tags->SaveTo(path);
    EXPECT_FALSE(test::ProbeAttachedPicture(path).found);
}

TEST(CoverPicture, OversizedOrEmptyPicturesAreNotKept) {
    auto cover = newCover();
    // A picture one byte over kMaxBytes is dropped just as an empty one is; neither leaves a
    // picture set.
    cover->SetPicture(std::make_shared<const std::string>(CoverPicture::kMaxBytes + 1, 'x'), "image/png");
    EXPECT_FALSE(cover->Picture());
    cover->SetPicture(std::make_shared<const std::string>(), "image/png");
    EXPECT_FALSE(cover->Picture());
}

}  // namespace
}  // namespace sonvera
