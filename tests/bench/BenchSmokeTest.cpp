/*
 * Smoke tests for the sonvera-bench program, run as a child process on two short sources in a
 * temporary directory. The "add" subcommand prints one tab-separated line per job and then summary
 * lines. The "convert" subcommand writes files and reports per-job lines and summary lines. The
 * tests parse this output with Lines and Fields and check the summary lines against regular
 * expressions. They also check exit codes: 0 on success, 1 when a job fails and 2 for a rejected
 * command line.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "TestSupport.h"

namespace sonvera::test {
namespace {

// Splits the output at newlines; a final newline adds no empty line.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> fields;
    std::istringstream in(line);
    for (std::string field; std::getline(in, field, '\t');) fields.push_back(field);
    // getline drops a trailing empty field, so it is added back: "a\tb\t" gives {"a", "b", ""}. An
    // empty line gives no fields.
    if (!line.empty() && line.back() == '\t') fields.emplace_back();
    return fields;
}

// Two short sources, one tagged; the benchmark driver runs on them.
class BenchSmoke : public ::testing::Test {
protected:
    // a.wav is 1.5 s and tagged, b.mp3 is 2.0 s at 128k, and the settings file asks for 160 kbit/s
    // MP3.
    void SetUp() override {
        std::filesystem::create_directories(in());
        MakeTone(
            in() + "/a.wav", 1.5, 44100, 2,
            {"-c:a", "pcm_s16le", "-metadata", "title=Song", "-metadata", "artist=Band", "-metadata", "album=Record"});
        MakeTone(in() + "/b.mp3", 2.0, 44100, 2, {"-c:a", "libmp3lame", "-b:a", "128k"});
        std::ofstream(settingsPath()) << "[mp3]\nMp3Bitrate=160\n";
    }
    std::string in() const { return dir.path().toStdString() + "/in"; }
    std::string out() const { return dir.path().toStdString() + "/out"; }
    std::string settingsPath() const { return dir.path().toStdString() + "/param.ini"; }
    // Returns the program's exit code and stores its combined output in output.
    int Bench(const std::vector<std::string> &args, std::string &output) {
        return RunProgram(BinDir() + "sonvera-bench", args, &output);
    }

    QTemporaryDir dir;
};

TEST_F(BenchSmoke, AddPrintsOneLinePerJobThenTheTotals) {
    std::string output;
    ASSERT_EQ(Bench({"add", in() + "/a.wav", in() + "/b.mp3"}, output), 0) << output;
    const auto lines = Lines(output);
    // Two job lines are followed by three summary lines: total, longest busy stretch and peak
    // memory.
    ASSERT_EQ(lines.size(), 5u) << output;
    const std::vector<std::string> first = Fields(lines[0]);
    EXPECT_EQ(first, (std::vector<std::string>{in() + "/a.wav", "00:00:01.0", "0.25", "Song", "Band", "Record"}));
    const std::vector<std::string> second = Fields(lines[1]);
    ASSERT_EQ(second.size(), 6u) << lines[1];
    EXPECT_EQ(second[0], in() + "/b.mp3");
    EXPECT_EQ(second[1], "00:00:02.0");
    EXPECT_TRUE(std::regex_match(lines[2], std::regex(R"(total\t2 jobs\t[0-9]+\.[0-9]{3} s)"))) << lines[2];
    std::smatch busy;
    ASSERT_TRUE(std::regex_match(
        lines[3], busy, std::regex(R"(longest busy stretch\t([0-9]+\.[0-9]) ms\ttarget at most 50 ms\t(ok|FAIL))")))
        << lines[3];
    // The printed verdict must agree with the printed stretch measured against the 50 ms target.
    EXPECT_EQ(busy[2], std::stod(busy[1]) <= 50.0 ? "ok" : "FAIL") << lines[3];
    EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(peak memory\t[0-9]+\.[0-9] MB)"))) << lines[4];
}

TEST_F(BenchSmoke, AddWalksAFolderAndFailsForAFileItCannotAdd) {
    std::string output;
    ASSERT_EQ(Bench({"add", in()}, output), 0) << output;
    // rfind with position 0 is a prefix test. Walking the folder finds both sources, so the total
    // reports 2 jobs.
    EXPECT_EQ(Lines(output)[2].rfind("total\t2 jobs\t", 0), 0u) << output;

    // The broken file is written only after the folder run, so that run saw just the two sources.
    // Adding it on its own must exit with code 1.
    std::ofstream(in() + "/broken.mp3") << "not audio";
    EXPECT_EQ(Bench({"add", in() + "/broken.mp3"}, output), 1) << output;
}

TEST_F(BenchSmoke, ConvertWritesEveryJobAndReportsItsLine) {
    std::string output;
    ASSERT_EQ(Bench({"convert", "--settings", settingsPath(), "--out", out(), "--format", "mp3", "--jobs", "2",
                     in() + "/a.wav", in() + "/b.mp3"},
                    output),
              0)
        << output;
    const auto lines = Lines(output);
    // Two job lines are followed by five summary lines, checked in order below.
    ASSERT_EQ(lines.size(), 7u) << output;
    const char *const names[] = {"a", "b"};
    for (int i = 0; i < 2; ++i) {
        const std::vector<std::string> fields = Fields(lines[i]);
        ASSERT_EQ(fields.size(), 4u) << lines[i];
        EXPECT_EQ(fields[0], "OK");
        EXPECT_EQ(fields[2], out() + "/" + names[i] + ".mp3");
        EXPECT_TRUE(std::regex_match(fields[3], std::regex(R"([0-9]+\.[0-9]{3} s)"))) << fields[3];
        const ProbeResult probe = Probe(fields[2]);
        EXPECT_EQ(probe.codec, "mp3");
        // About 160000 bit/s, not the source's 128k, shows that the bitrate came from the settings
        // file.
        EXPECT_NEAR(probe.bitRate, 160000, 1000) << "the settings file is the one given";
    }
    // 1.5 s plus 2.0 s gives 3.5 audio seconds, hence "3." followed by three decimals.
    EXPECT_TRUE(std::regex_match(
        lines[2], std::regex(R"(total\t2 jobs\t3\.[0-9]{3} audio s\t[0-9.]+ wall s\t[0-9.]+ audio s per wall s)")))
        << lines[2];
    EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(adding\t[0-9.]+ s)"))) << lines[3];
    EXPECT_TRUE(std::regex_match(lines[4], std::regex(R"(adding and converting\t[0-9.]+ wall s\t[0-9.]+ cpu s)")))
        << lines[4];
    EXPECT_TRUE(std::regex_match(lines[5], std::regex(R"(largest pump gap\t[0-9]+\.[0-9] ms)"))) << lines[5];
    EXPECT_TRUE(std::regex_match(lines[6], std::regex(R"(peak memory\t[0-9]+\.[0-9] MB)"))) << lines[6];
}

TEST_F(BenchSmoke, ConvertFailsWhenAJobFails) {
    // Cut off at a quarter of the length its header announces: the job ends "X" with the reason.
    const std::string source = in() + "/b.mp3";
    // Truncated to a quarter of its bytes, the file still has a header but no longer decodes in
    // full.
    std::filesystem::resize_file(source, std::filesystem::file_size(source) / 4);
    std::string output;
    EXPECT_EQ(Bench({"convert", "--settings", settingsPath(), "--out", out(), "--format", "wav", source}, output), 1);
    const std::vector<std::string> fields = Fields(Lines(output).at(0));
    ASSERT_EQ(fields.size(), 4u) << output;
    // The status must start with "X (" and have at least two more characters, so a reason is
    // present.
    EXPECT_EQ(fields[0].rfind("X (", 0), 0u) << fields[0];
    EXPECT_GT(fields[0].size(), 4u) << "the reason is given";
}

TEST_F(BenchSmoke, RefusesAnIncompleteCommandLine) {
    std::string output;
    // Each of these is a usage error that exits with 2: no --settings or --format, the unsupported
    // format "ape", zero jobs, and the unknown subcommand "measure".
    EXPECT_EQ(Bench({"convert", "--out", out(), in() + "/a.wav"}, output), 2);
    EXPECT_EQ(
        Bench({"convert", "--settings", settingsPath(), "--out", out(), "--format", "ape", in() + "/a.wav"}, output),
        2);
    EXPECT_EQ(Bench({"convert", "--settings", settingsPath(), "--out", out(), "--jobs", "0", in() + "/a.wav"}, output),
              2);
    EXPECT_EQ(Bench({"measure"}, output), 2);
}

}  // namespace
}  // namespace sonvera::test
