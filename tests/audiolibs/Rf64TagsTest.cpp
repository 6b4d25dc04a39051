#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "TestSupport.h"
#include "components/ComponentRegistry.h"
#include "components/DuvuvAraruruzeze2.h"

namespace sonvera {
namespace {

// The audio as ffmpeg decodes it, to compare before and after a tag save.
std::string AudioDigest(const std::string &path) {
    std::string out;
    test::RunProgram("ffmpeg", {"-v", "error", "-i", path, "-map", "0:a", "-f", "md5", "-"}, &out);
    return out;
}

// A WAV output over 4 GiB is RF64, which TagLib can neither read nor write.
// Its tags are kept by our own chunk reader and writer; a small file made
// RF64 drives that path.
// A file that already has tags (ffmpeg's INFO list before the audio) gets
// them replaced, and a second save replaces the first.
TEST(Rf64Tags, AreWrittenAfterTheAudioAndReadBackByOtherReaders) {
    test::RegisterAllComponents();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/big.wav";
    for (const bool tagged : {false, true}) {
        std::vector<std::string> args = {"-c:a", "pcm_s16le", "-rf64", "always"};
        if (tagged) args.insert(args.end(), {"-metadata", "title=Old title", "-metadata", "artist=Old artist"});
        // An odd number of bytes of audio, whose chunk needs a pad byte.
        test::MakeTone(path, 1.0, 44101, 1, args);
        ASSERT_EQ(test::ReadBytes(path).substr(0, 4), "RF64");
        const std::string audio = AudioDigest(path);
        ASSERT_FALSE(audio.empty());

        auto tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
        for (const char *title : {"Ça ira", "Second title"}) {
            tags->SetTitle(title);
            tags->SetArtist("Ärtist");
            tags->SetAlbum("Album");
            tags->SetComments("A comment");
            tags->SetYear(1999);
            tags->SetTrack(7);
            tags->SetGenre(8);
            tags->SaveTo(path);

            test::ProbeResult probe = test::Probe(path);
            ASSERT_TRUE(probe.ok) << tagged << title;
            EXPECT_EQ(probe.tags["title"], title);
            EXPECT_EQ(probe.tags["artist"], "Ärtist");
            EXPECT_EQ(probe.tags["album"], "Album");
            EXPECT_EQ(probe.tags["comment"], "A comment");
            EXPECT_EQ(probe.tags["genre"], "Jazz");
            EXPECT_EQ(probe.tags["date"], "1999");
            EXPECT_EQ(probe.tags["track"], "7");
            EXPECT_EQ(test::ReadBytes(path).substr(0, 4), "RF64");
            EXPECT_EQ(AudioDigest(path), audio) << "the audio changed";
            EXPECT_EQ(test::DecodedFrames(path), 44101);
            // Read back as a source, too.
            auto reader = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
            reader->Open(path);
            EXPECT_EQ(reader->Title(), title);
            EXPECT_EQ(reader->Artist(), "Ärtist");
            EXPECT_EQ(reader->Track(), 7);
            EXPECT_EQ(reader->Year(), 1999);
            EXPECT_EQ(reader->Genre(), 8);
        }
    }
}

// Chunks that do not hold together are refused, and the file is left as it was.
TEST(Rf64Tags, AFileWhoseAudioIsCutOffIsRefused) {
    test::RegisterAllComponents();
    QTemporaryDir dir;
    const std::string path = dir.path().toStdString() + "/cut.wav";
    test::MakeTone(path, 1.0, 44100, 2, {"-c:a", "pcm_s16le", "-rf64", "always"});
    const std::string bytes = test::ReadBytes(path);
    test::WriteBytes(path, bytes.substr(0, bytes.size() / 2));
    auto tags = CreateInstance<DuvuvAraruruzeze2>(clsid::DuvuvAraruruzeze2);
    tags->SetTitle("A title");
    try {
        tags->SaveTo(path);
        ADD_FAILURE() << "tags were saved into a cut-off file";
    } catch (const ComponentError &e) {
        EXPECT_EQ(e.reason(),
                  "Cannot write the tags of \"" + path + "\": the RF64 file holds less audio than it states");
    }
    EXPECT_EQ(test::ReadBytes(path), bytes.substr(0, bytes.size() / 2));
}

}  // namespace
}  // namespace sonvera
