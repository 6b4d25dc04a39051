#include <gtest/gtest.h>

#include "ConversionFixture.h"
#include "components/OutputFormats.h"

namespace sonvera {
namespace {

struct CommentSource {
    const char *name;
    const char *fileName;
    std::vector<std::string> codec;
};

void PrintTo(const CommentSource &s, std::ostream *os) { *os << s.name; }

class Latin1Comments : public test::ConversionRunFixture, public ::testing::WithParamInterface<CommentSource> {};

// Older taggers wrote Vorbis comments in Latin-1. Players show them as
// Latin-1, and the outputs carry them as proper text; UTF-8 values beside
// them stay as they are.
TEST_P(Latin1Comments, AreReadAsLatin1AndReachTheOutput) {
    const std::string source = base() + "/" + GetParam().fileName;
    // ffmpeg copies the bytes of a metadata file as they are (a command line would be made UTF-8 on the way).
    const std::string metadata = base() + "/metadata.txt";
    test::WriteBytes(metadata,
                     ";FFMETADATA1\ntitle=Caf\xE9 del Mar\nartist=M\xFCller\nalbum=\xC3\x84rger\n"
                     "comment=Gr\xFC\xDF\n");
    std::vector<std::string> args = {"-f", "ffmetadata", "-i", metadata, "-map", "0:a", "-map_metadata", "1"};
    args.insert(args.end(), GetParam().codec.begin(), GetParam().codec.end());
    test::MakeTone(source, 0.5, 44100, 2, args);
    ASSERT_NE(test::ReadBytes(source).find("Caf\xE9 del Mar"), std::string::npos) << "the fixture lost its Latin-1";

    ASSERT_TRUE(adder.AddSourceFile(source, false));
    const JobTags &tags = jobs.At(0)->tags;
    EXPECT_EQ(tags.title, "Café del Mar");
    EXPECT_EQ(tags.artist, "Müller");
    EXPECT_EQ(tags.album, "Ärger");
    EXPECT_EQ(tags.comments, "Grüß");

    host.format = OutputFormat::Mp3;
    Convert();
    ASSERT_EQ(status(0), "OK") << jobs.At(0)->statusReason;
    const test::ProbeResult probe = test::Probe(host.folder + "a.mp3");
    ASSERT_TRUE(probe.ok);
    EXPECT_EQ(probe.tags.at("title"), "Café del Mar");
    EXPECT_EQ(probe.tags.at("artist"), "Müller");
    EXPECT_EQ(probe.tags.at("album"), "Ärger");
}

INSTANTIATE_TEST_SUITE_P(Containers, Latin1Comments,
                         ::testing::Values(CommentSource{"OggVorbis", "a.ogg", {"-c:a", "libvorbis"}},
                                           CommentSource{"Opus", "a.opus", {"-c:a", "libopus"}},
                                           CommentSource{"Flac", "a.flac", {"-c:a", "flac"}},
                                           CommentSource{"OggFlac", "a.oga", {"-c:a", "flac"}}),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sonvera
