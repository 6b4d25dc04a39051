// The result lines as a script reads them: exact paths whatever they hold,
// with and without -0, and a reader that goes away part-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "ConvertCommandFixture.h"
#include "ConvertProcess.h"
#include "TestSupport.h"

namespace sonvera {
namespace {

using test::ConvertCommandTest;
using test::Names;
using Record = std::array<std::string, 3>;

// A field as the shell reads it: quoted ones go through bash's own $'...'.
std::string Unquoted(const std::string &field) {
    // A field that does not start with $' is returned as it is. Otherwise bash's printf %s turns
    // the $'...' quoting back into the bytes it stands for.
    if (!field.starts_with("$'")) return field;
    const test::ProgramRun run = test::RunProgramCapturing("bash", {"-c", "printf %s " + field});
    EXPECT_EQ(run.exitCode, 0) << field << ": " << run.err;
    return run.out;
}

// Every line must hold exactly three tab-separated fields. A line with fewer is reported and
// skipped, and text after the last newline fails the final check.
std::vector<Record> RecordsOfLines(const std::string &text) {
    std::vector<Record> records;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = text.substr(at, end - at);
        const auto tab = line.find('\t'), secondTab = line.find('\t', tab + 1);
        EXPECT_NE(secondTab, std::string::npos) << line;
        EXPECT_EQ(line.find('\t', secondTab + 1), std::string::npos) << line;
        if (secondTab == std::string::npos) continue;
        records.push_back({line.substr(0, tab), Unquoted(line.substr(tab + 1, secondTab - tab - 1)),
                           Unquoted(line.substr(secondTab + 1))});
    }
    EXPECT_EQ(at, text.size()) << "the last record ends with its line";
    return records;
}

// Every field ends with a NUL. Whole groups of three fields make the records, and a leftover one
// or two fields fail the count check and are dropped.
std::vector<Record> RecordsOfNulFields(const std::string &text) {
    std::vector<std::string> fields;
    std::size_t at = 0;
    for (std::size_t end; (end = text.find('\0', at)) != std::string::npos; at = end + 1)
        fields.push_back(text.substr(at, end - at));
    EXPECT_EQ(at, text.size()) << "the last field ends with its NUL";
    EXPECT_EQ(fields.size() % 3, 0u) << text;
    std::vector<Record> records;
    for (std::size_t i = 0; i + 2 < fields.size(); i += 3) records.push_back({fields[i], fields[i + 1], fields[i + 2]});
    return records;
}

class ResultRecordsTest : public ConvertCommandTest, public ::testing::WithParamInterface<bool> {};

// Each name holds a character that breaks naive parsing: a tab, a newline, or text shaped like
// bash's $'...' quoting. The unreadable .mp3 makes the exit status 1.
TEST_P(ResultRecordsTest, HoldTheExactPathsOfSourcesNamedWithTabsAndNewlines) {
    const bool nullSeparated = GetParam();
    const std::string tab = Source("tab\there.wav", 0.3);
    const std::string newline = Source("new\nline.wav", 0.3);
    const std::string quoteLike = Source("$'x'.wav", 0.3);
    const std::string bad = base + "/in/bad\t\n$'.mp3";
    test::WriteBytes(bad, "not audio at all");
    std::vector<std::string> args = {"--settings", settingsFile, "--format", "wav", "--out", out, base + "/in"};
    // -0 goes first, before --settings; the other arguments keep their order.
    if (nullSeparated) args.insert(args.begin(), "-0");

    const test::ProgramRun run = Convert(args);
    EXPECT_EQ(run.exitCode, 1) << run.err;
    std::vector<Record> records = nullSeparated ? RecordsOfNulFields(run.out) : RecordsOfLines(run.out);
    // Sorting puts the failure last, since "OK" comes before "X". The OK records follow their
    // sources' paths, ordered at the first differing character: '$' comes before 'n' and 'n'
    // before 't'.
    std::sort(records.begin(), records.end());
    ASSERT_EQ(records.size(), 4u) << run.out;
    EXPECT_EQ(records[0], (Record{"OK", quoteLike, out + "$'x'.wav"}));
    EXPECT_EQ(records[1], (Record{"OK", newline, out + "new\nline.wav"}));
    EXPECT_EQ(records[2], (Record{"OK", tab, out + "tab\there.wav"}));
    EXPECT_EQ(records[3][0], "X");
    EXPECT_EQ(records[3][1], bad);
    EXPECT_FALSE(records[3][2].empty());
    // The error text is taken whole and must not carry a trailing newline of its own.
    EXPECT_NE(records[3][2].back(), '\n');
    EXPECT_EQ(Names(out), (std::vector<std::string>{"$'x'.wav", "new\nline.wav", "tab\there.wav"}));
}

INSTANTIATE_TEST_SUITE_P(Separators, ResultRecordsTest, ::testing::Values(false, true),
                         [](const auto &info) { return std::string(info.param ? "NulAfterEachField" : "Lines"); });

// "sonvera-convert ... | head -1": the next result line finds nobody to read
// it, and the run stops there as on Ctrl-C, leaving no partial output; the
// program then ends by SIGPIPE as other tools in a pipeline do.
TEST_F(ConvertCommandTest, AReaderThatLeavesAfterOneLineStopsTheRunWithNothingLeftBehind) {
    // With --jobs 1 the three sources are converted one after another, in the order given.
    const std::string first = Source("first.wav");
    const std::string held = Source("held.wav", 20.0);  // 3.5 MB
    const std::string later = Source("later.wav", 5.0);
    test::ConvertProcess convert(program, {.args = {"--settings", settingsFile, "--format", "mp3", "--out", out,
                                                    "--jobs", "1", first, held, later},
                                           .stalledSource = held});
    ASSERT_TRUE(convert.started());
    // The shim holds held.wav's reads past 2,000,000 bytes. By then first.wav has finished and its
    // result line has been written.
    ASSERT_TRUE(convert.WaitForStall()) << "the conversion never reached the stall";
    // The first line is read before the pipe is closed, so it is the one line the test expects to
    // see.
    ASSERT_TRUE(convert.ReadResultsUntil("\n"));
    convert.CloseResults();
    // After release, held.wav finishes and writing its result line to the closed pipe raises
    // SIGPIPE.
    convert.Release();
    const int status = convert.Finish();

    // The status comes from Finish, which drains both pipes and waits, so the program must die by
    // a signal and not by a plain exit.
    ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << convert.errors;
    EXPECT_EQ(WTERMSIG(status), SIGPIPE);
    EXPECT_EQ(convert.errors, "") << "a reader going away is no error to tell";
    EXPECT_EQ(convert.results, "OK\t" + first + "\t" + out + "first.mp3\n");
    // The job whose line found no reader had finished; the one after it never ends.
    EXPECT_EQ(Names(out), (std::vector<std::string>{"first.mp3", "held.mp3"}));
}

}  // namespace
}  // namespace sonvera
