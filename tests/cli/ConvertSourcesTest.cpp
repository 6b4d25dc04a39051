// The sources sonvera-convert is given: lists of files, paths that do not
// exist, and jobs that names from tags cannot name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ConvertCommandFixture.h"
#include "TestSupport.h"

namespace sonvera {
namespace {

namespace fs = std::filesystem;

using test::ConvertCommandTest;
using test::Lines;
using test::Names;

// Sources of the same name in two folders: the numbering of their outputs
// tells in which order they were taken.
class FileListTest : public ConvertCommandTest {
protected:
    void SetUp() override {
        ConvertCommandTest::SetUp();
        test::WriteBytes(settingsFile, "[general]\nJobsAtOnce=3\n");
        first = Source("x/a.wav");
        second = Source("y/a.wav");
        third = Source("z/a.wav");
    }

    // The source of each output, by the output's name.
    std::vector<std::string> SourcesInOutputOrder(const std::string &results) {
        std::vector<std::string> sources(3);
        for (const std::string &line : Lines(results)) {
            for (const auto &[name, index] : {std::pair{"a.wav", 0}, {"a_1.wav", 1}, {"a_2.wav", 2}})
                if (line.ends_with("\t" + out + name)) sources[index] = line.substr(3, line.find('\t', 3) - 3);
        }
        return sources;
    }

    std::string first, second, third;
};

TEST_F(FileListTest, ListedPathsFollowTheGivenOnesInTheirOrder) {
    const std::string list = base + "/list.txt";
    // A path relative to the current folder, a blank line, a DOS line end.
    const std::string relative = fs::relative(third, fs::current_path()).string();
    test::WriteBytes(list, second + "\n\n" + relative + "\r\n");
    const test::ProgramRun run =
        Convert({"--settings", settingsFile, "--format", "wav", "--out", out, first, "--files-from", list});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_EQ(SourcesInOutputOrder(run.out), (std::vector<std::string>{first, second, third}));
}

TEST_F(FileListTest, StandardInputGivesTheListNulSeparatedWithNull) {
    // A name with a line break in it only a NUL-separated list can carry.
    const std::string odd = Source("w/line\nbreak.wav");
    const std::string command =
        "printf '%s\\0%s\\0' \"$1\" \"$2\" | \"$0\" -0 --settings \"$3\" --format wav --out \"$4\" "
        "--files-from - \"$5\"";
    const test::ProgramRun run =
        test::RunProgramCapturing("/bin/sh", {"-c", command, program, second, odd, settingsFile, out, first});
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    EXPECT_EQ(Names(out), (std::vector<std::string>{"a.wav", "a_1.wav", "line\nbreak.wav"}));
    EXPECT_NE(run.out.find(odd), std::string::npos) << run.out;
}

TEST_F(FileListTest, AnEmptyListAndNoPathsIsAUsageError) {
    const std::string list = base + "/empty.txt";
    test::WriteBytes(list, "\n");
    const test::ProgramRun run = Convert({"--settings", settingsFile, "--out", out, "--files-from", list});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err.rfind("sonvera-convert: no files or folders to convert\n", 0), 0u) << run.err;
}

TEST_F(ConvertCommandTest, AMissingSourceSaysSoAndTheOthersConvert) {
    const std::string good = Source("good.wav");
    const std::string missing = base + "/in/gone.wav";
    const test::ProgramRun run = Convert({"--settings", settingsFile, "--format", "wav", "--out", out, missing, good});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"OK\t" + good + "\t" + out + "good.wav",
                                                        "X\t" + missing + "\tNo such file or directory"}));
}

// With names from the tags, a source without a title fails alone, in words
// for the command line; the one with a title is named from it.
class NamingTest : public ConvertCommandTest {
protected:
    void SetUp() override {
        ConvertCommandTest::SetUp();
        titled = base + "/in/titled.wav";
        test::MakeTone(titled, 1.0, 44100, 2, {"-metadata", "title=Song", "-metadata", "artist=Singer"});
        untitled = Source("untitled.wav");
    }
    std::string titled, untitled;
};

TEST_F(NamingTest, ASourceWithoutATitleFailsAloneWhenNamesComeFromTheTags) {
    const test::ProgramRun run = Convert(
        {"--settings", settingsFile, "--format", "mp3", "--out", out, "--naming", "artist-title", untitled, titled});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], "OK\t" + titled + "\t" + out + "Singer - Song.mp3");
    EXPECT_EQ(lines[1], "X\t" + untitled +
                            "\tNo title tag to name the output from (names come from the tags; --naming source "
                            "names it after the source file)");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Names(out), std::vector<std::string>{"Singer - Song.mp3"});
}

TEST_F(NamingTest, EveryRuleNamesAsTheWindowsDialogDoes) {
    // The saved rule names from the tags; --naming source goes back to the source's name.
    test::WriteBytes(settingsFile, "[general]\nOutputFileNameIndex=1\nRenameOutputFileIndex=3\n");
    const std::pair<const char *, const char *> kRules[] = {{"title", "Song.wav"},
                                                            {"title(artist)", "Song(Singer).wav"},
                                                            {"title-artist", "Song - Singer.wav"},
                                                            {"artist-title", "Singer - Song.wav"},
                                                            {"source", "titled.wav"}};
    for (const auto &[rule, name] : kRules) {
        const std::string folder = out + rule;
        const test::ProgramRun run =
            Convert({"--settings", settingsFile, "--format", "wav", "--out", folder, "--naming", rule, titled});
        EXPECT_EQ(run.exitCode, 0) << rule << ": " << run.err;
        EXPECT_EQ(Names(folder), std::vector<std::string>{name}) << rule;
    }
}

}  // namespace
}  // namespace sonvera
