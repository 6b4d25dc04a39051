#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera {
namespace {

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
    EXPECT_EQ(tags->Title(), "");
    EXPECT_EQ(tags->Genre(), -1);

    const std::string title = "Café au lait – Ünïcödé";
    const std::string artist = "Кириллица и Латиница";
    const std::string album = "漢字とかなのアルバム";
    tags->SetTitle(title);
    tags->SetArtist(artist);
    tags->SetAlbum(album);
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

    if (GetParam().checkWithProbe) {
        const test::ProbeResult probe = test::Probe(path);
        ASSERT_TRUE(probe.ok);
        EXPECT_EQ(probe.tags.at("title"), title);
        EXPECT_EQ(probe.tags.at("artist"), artist);
        EXPECT_EQ(probe.tags.at("album"), album);
        EXPECT_EQ(probe.tags.count("genre") ? probe.tags.at("genre") : "", "Rock");
    }

    // Cleared values replace the old ones rather than leaving them behind.
    reread->SetTitle("");
    reread->SetGenre(-1);
    reread->SetTrack(0);
    reread->SaveTo(path);
    auto cleared = newTags();
    cleared->Open(path);
    EXPECT_EQ(cleared->Title(), "");
    EXPECT_EQ(cleared->Genre(), -1);
    EXPECT_EQ(cleared->Artist(), artist);
}

INSTANTIATE_TEST_SUITE_P(
    Containers, TagRoundTrip,
    ::testing::Values(Container{"mp3", "a.mp3", {"-c:a", "libmp3lame"}, true},
                      Container{"mp2", "a.mp2", {"-c:a", "mp2"}, true},
                      Container{"wav", "a.wav", {"-c:a", "pcm_s16le"}, true},
                      Container{"wma", "a.wma", {"-c:a", "wmav2"}, true},
                      Container{"ogg", "a.ogg", {"-c:a", "libvorbis"}, true},
                      Container{"musepack", "a.mpc", {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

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

TEST(Tags, GenresOutsideTheListReadAsNone) {
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/odd.ogg";
    test::MakeTone(path, 1.0, 44100, 2, {"-c:a", "libvorbis", "-metadata", "genre=Not A Known Genre"});
    auto tags = newTags();
    tags->Open(path);
    EXPECT_EQ(tags->Genre(), -1);
}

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

TEST(Tags, SaveToAReadOnlyFileRaises) {
    if (geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/locked.mp3";
    test::MakeTone(path, 1.0, 44100, 2, {"-c:a", "libmp3lame"});
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    auto tags = newTags();
    tags->SetTitle("x");
    EXPECT_THROW(tags->SaveTo(path), ComponentError);
}

}  // namespace
}  // namespace sonvera
