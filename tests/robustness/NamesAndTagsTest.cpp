/*
 * Checks that awkward text survives conversion, both in paths and in tags. One parameterized test
 * uses each name case for the source folder, the source file and the output folder, then expects
 * one decodable output whose name keeps the name's start and fits in 255 bytes. Another fills
 * title, artist, album and a long comment with quotes, control characters, path characters and
 * multi-byte UTF-8, then reads them back from each output format. A last test names the output
 * from such tags and expects it to stay one file name inside the output folder.
 */
#include <gtest/gtest.h>

#include <QString>

#include <filesystem>

#include "RobustnessSupport.h"

namespace sonvera::robust {
namespace {

namespace fs = std::filesystem;

// name gives the test instance its name and is what operator<< prints; text is the string that
// goes into the paths.
struct NameCase {
    const char *name;
    std::string text;
};

std::ostream &operator<<(std::ostream &out, const NameCase &c) { return out << c.name; }

// LongestName is 251 bytes so that, with ".wav", the source file name is exactly 255 bytes.
const NameCase kNames[] = {
    {"Spaces", "with  some spaces "},
    {"Quotes", "it's \"quoted\" `too`"},
    {"Newline", "line\nbreak"},
    {"HashAndPercent", "#hash %percent %20 %s %d"},
    {"LeadingDash", "-leading -dash"},
    {"LongestName", std::string(251, 'n')},
    {"NonAscii",
     "\xC3\x9Cn\xC3\xAF"
     "c\xC3\xB8"
     "d\xC3\xA9 \xE9\x9F\xB3\xE6\xA5\xBD \xF0\x9F\x8E\xB5"},
};

class NamesTest : public RunFixture, public ::testing::WithParamInterface<NameCase> {};

// The name is used for the source folder, the source file and the output folder.
TEST_P(NamesTest, ASourceAndOutputFolderWithTheNameConvert) {
    const std::string &name = GetParam().text;
    const std::string plain = MakeToneAt("plain.wav", 0.5, {"-c:a", "pcm_s16le"});
    const std::string folder = base() + "/in/" + name;
    fs::create_directories(folder);
    const std::string source = folder + "/" + name + ".wav";
    fs::rename(plain, source);
    ASSERT_TRUE(adder.AddSourceFile(source, true)) << source;
    ASSERT_EQ(jobs.Count(), 1);
    host.folder = base() + "/out/" + name + "/";

    Convert();

    EXPECT_EQ(status(0), "OK") << reason(0);
    const auto outputs = FilesUnder(host.folder);
    ASSERT_EQ(outputs.size(), 1u);
    // Only the first 200 bytes of the name must survive, since longer names may be shortened; for
    // LongestName the output must start with 200 'n' and still be at most 255 bytes.
    EXPECT_EQ(outputs[0].substr(0, std::min<std::size_t>(name.size(), 200)), name.substr(0, 200));
    EXPECT_LE(outputs[0].size(), 255u);
    ExpectEveryOutputDecodes();
}

INSTANTIATE_TEST_SUITE_P(Names, NamesTest, ::testing::ValuesIn(kNames),
                         [](const auto &info) { return std::string(info.param.name); });

std::string EveryAwkwardCharacter() {
    std::string text = "it's \"quoted\"\nnew line\ttab #hash %s %n -dash \\ / : * ? < > | ";
    text +=
        "\xC3\x9Cn\xC3\xAF"
        "c\xC3\xB8"
        "d\xC3\xA9 \xE9\x9F\xB3\xE6\xA5\xBD \xF0\x9F\x8E\xB5";
    return text;
}

// 64 KiB of text in lines, every awkward character included.
std::string LongComment() {
    std::string text;
    while (text.size() < 64 * 1024) text += EveryAwkwardCharacter() + " " + std::to_string(text.size()) + "\n";
    return text;
}

struct TagFormat {
    const char *name;
    OutputFormat format;
    const char *extension;
    // Wma is the only format given a limit, 32766 units; the others expect the comment byte for
    // byte.
    int maxUtf16Units;  // what the format's header can hold of a comment; 0 for no limit
};

std::ostream &operator<<(std::ostream &out, const TagFormat &c) { return out << c.name; }

const TagFormat kTagFormats[] = {
    {"Mp3", OutputFormat::Mp3, ".mp3", 0}, {"Wma", OutputFormat::Wma, ".wma", 32766},
    {"Wav", OutputFormat::Wav, ".wav", 0}, {"Ogg", OutputFormat::Ogg, ".ogg", 0},
    {"Mp2", OutputFormat::Mp2, ".mp2", 0},
};

// The longest start of the text that fits the limit, never half a character.
std::string FitUtf16(const std::string &text, int maxUnits) {
    QString value = QString::fromStdString(text);
    // QString::size counts UTF-16 units, so a character outside the BMP counts two; with a limit
    // of 5, "abcd" plus one such character is 6 units, truncate leaves a lone high surrogate, and
    // chop brings it back to 4.
    if (maxUnits == 0 || value.size() <= maxUnits) return text;
    value.truncate(maxUnits);
    if (value.back().isHighSurrogate()) value.chop(1);
    return value.toStdString();
}

class AwkwardTagsTest : public RunFixture, public ::testing::WithParamInterface<TagFormat> {};

TEST_P(AwkwardTagsTest, TagsWithEveryCharacterAndALongCommentArriveWhole) {
    const TagFormat &format = GetParam();
    AddTone("in/tagged.wav", 0.5, {"-c:a", "pcm_s16le"});
    ConvertJob &job = *jobs.At(0);
    job.tags.title = "Title " + EveryAwkwardCharacter();
    job.tags.artist = "Artist " + EveryAwkwardCharacter();
    job.tags.album = "Album " + EveryAwkwardCharacter();
    job.tags.comments = LongComment();
    host.format = format.format;

    Convert();

    ASSERT_EQ(status(0), "OK") << reason(0);
    const std::string output = host.folder + "tagged" + format.extension;
    const test::ProbeResult probe = test::Probe(output);
    ASSERT_TRUE(probe.ok);
    // A tag that is missing compares as empty, so the expectation fails instead of at() throwing.
    EXPECT_EQ(probe.tags.count("title") ? probe.tags.at("title") : "", job.tags.title);
    EXPECT_EQ(probe.tags.count("artist") ? probe.tags.at("artist") : "", job.tags.artist);
    EXPECT_EQ(probe.tags.count("album") ? probe.tags.at("album") : "", job.tags.album);
    const std::string comment = probe.tags.count("comment") ? probe.tags.at("comment") : "";
    const std::string expected = FitUtf16(job.tags.comments, format.maxUtf16Units);
    // Sizes are compared first so a mismatch is reported as two numbers; the whole-text check then
    // prints no 64 KiB strings.
    EXPECT_EQ(comment.size(), expected.size());
    EXPECT_TRUE(comment == expected) << "the comment differs";
}

INSTANTIATE_TEST_SUITE_P(Formats, AwkwardTagsTest, ::testing::ValuesIn(kTagFormats),
                         [](const auto &info) { return std::string(info.param.name); });

class RenamingTest : public RunFixture {};

// Renaming from tags takes the whole title; the name must still fit and stay inside the folder.
TEST_F(RenamingTest, AVeryLongAwkwardTitleStillNamesAFileInsideTheOutputFolder) {
    AddTone("in/a.wav", 0.5, {"-c:a", "pcm_s16le"});
    jobs.At(0)->tags.title = LongComment();
    jobs.At(0)->tags.artist = "../" + EveryAwkwardCharacter();
    settings.OutputFileNameIndex = 1;
    settings.RenameOutputFileIndex = 3;

    Convert();

    EXPECT_EQ(status(0), "OK") << reason(0);
    const auto outputs = FilesUnder(host.folder);
    ASSERT_EQ(outputs.size(), 1u);
    // The artist starts with "../" and the text holds '/', so a slash in the name would mean tag
    // text had become part of a path.
    EXPECT_EQ(outputs[0].find('/'), std::string::npos) << outputs[0];
    EXPECT_LE(outputs[0].size(), 255u);
    EXPECT_TRUE(FilesUnder(base() + "/in").size() == 1u) << "nothing was written beside the source";
}

}  // namespace
}  // namespace sonvera::robust
