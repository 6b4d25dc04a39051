// sonvera-convert on a terminal and under signals: the progress line as the
// terminal shows it, and how a stopped run ends for the shell around it.
#include <gtest/gtest.h>

#include <csignal>

#include "ConvertCommandFixture.h"
#include "ConvertProcess.h"
#include "TestSupport.h"

namespace sonvera {
namespace {

using test::ConvertCommandTest;
using test::Lines;
using test::Names;

const std::string kStopping = "sonvera-convert: stopping: the running jobs end after their current block";
const std::string kRedraw = "\r\033[K";

// What a terminal got, taken apart: the lines left on the screen, and each
// drawing of the progress line with the byte offset where it began.
struct Screen {
    std::vector<std::string> lines;
    std::vector<std::pair<std::size_t, std::string>> draws;
    std::string unfinished;  // the last line, still open
};

Screen ScreenOf(const std::string &written) {
    Screen screen;
    std::string line;
    for (std::size_t at = 0; at < written.size();) {
        if (written.compare(at, kRedraw.size(), kRedraw) == 0) {
            line.clear();
            at += kRedraw.size();
            const std::size_t end = written.find_first_of("\r\n", at);
            const std::string draw = written.substr(at, end - at);
            // A line drawn and not wiped before a newline is text of its own.
            if (!draw.empty() && (end == std::string::npos || written[end] != '\n' || draw.starts_with("sonvera")))
                screen.draws.push_back({at, draw});
            continue;
        }
        if (written.compare(at, 2, "\r\n") == 0) {  // the terminal's newline
            screen.lines.push_back(line);
            line.clear();
            at += 2;
            continue;
        }
        line += written[at++];
    }
    screen.unfinished = line;
    return screen;
}

// On a window that narrows while a run goes, the progress line is drawn again
// at once at the new width; every drawing fits the width it had, none wraps
// to leave a line behind, and the run ends with its summary.
TEST_F(ConvertCommandTest, TheProgressLineFitsTheTerminalAsItIsResized) {
    const std::string shorter = Source("short.wav", 2.0);
    const std::string held = Source("long.wav", 20.0);
    test::ConvertProcess convert(
        program, {.args = {"--settings", settingsFile, "--format", "wav", "--out", out, "--jobs", "1", shorter, held},
                  .stalledSource = held,
                  .terminalColumns = 100,
                  .environment = {{"TERM", "xterm"}}});
    ASSERT_TRUE(convert.started());
    ASSERT_TRUE(convert.WaitForStall()) << "the conversion never reached the stall";
    ASSERT_TRUE(convert.ReadErrorsUntil(" 59 %  1 of 2")) << convert.errors;
    const std::size_t wide = convert.errors.size();
    convert.SetColumns(40);
    // The resize alone draws the line again, though the run is held.
    ASSERT_TRUE(convert.ReadErrorsUntilTrue([wide](const std::string &written) {
        for (const auto &[offset, draw] : ScreenOf(written).draws)
            if (offset >= wide && draw.find(" 59 %  1 of 2") != std::string::npos && draw.size() < 40) return true;
        return false;
    })) << convert.errors;
    convert.Signal(SIGINT);
    ASSERT_TRUE(convert.ReadErrorsUntil(kStopping)) << convert.errors;
    convert.Release();
    const int status = convert.Finish();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;

    const Screen screen = ScreenOf(convert.errors);
    ASSERT_EQ(screen.lines.size(), 2u) << convert.errors;
    EXPECT_EQ(screen.lines[0], kStopping);
    EXPECT_TRUE(screen.lines[1].starts_with("1 converted, 1 stopped in 00:")) << screen.lines[1];
    EXPECT_EQ(screen.unfinished, "");
    const std::size_t stopped = convert.errors.find(kStopping);
    int narrow = 0;
    for (const auto &[offset, draw] : screen.draws) {
        if (draw.starts_with("sonvera")) continue;
        if (offset < wide) {
            EXPECT_LT(draw.size(), 100u) << draw;
            // Its whole bar and the time left, wider than the terminal becomes.
            if (draw.find(" 59 %  1 of 2") != std::string::npos) {
                EXPECT_GE(draw.size(), 40u) << draw;
            }
        } else if (offset > stopped) {
            EXPECT_LT(draw.size(), 40u) << draw;
            ++narrow;
        }
    }
    EXPECT_GE(narrow, 1) << "the line comes back after the message, at the new width:\n" << convert.errors;
    EXPECT_EQ(Names(out), std::vector<std::string>{"short.wav"});
}

struct TerminalKind {
    const char *name;
    const char *term;  // "" leaves it unset
    bool quiet;
    bool summary;
};

void PrintTo(const TerminalKind &kind, std::ostream *os) { *os << kind.name; }

class TerminalKindTest : public ConvertCommandTest, public ::testing::WithParamInterface<TerminalKind> {};

// A terminal without cursor moves gets the summary alone; --quiet, nothing at all.
TEST_P(TerminalKindTest, ShowsOnlyWhatTheTerminalCanTake) {
    const TerminalKind &kind = GetParam();
    const std::string source = Source("a.wav", 0.5);
    std::vector<std::string> args = {"--settings", settingsFile, "--format", "wav", "--out", out, source};
    if (kind.quiet) args.insert(args.begin(), "--quiet");
    test::ConvertProcess convert(program, {.args = args, .terminalColumns = 80, .environment = {{"TERM", kind.term}}});
    ASSERT_TRUE(convert.started());
    const int status = convert.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << convert.errors;
    EXPECT_EQ(convert.results, "OK\t" + source + "\t" + out + "a.wav\n");
    if (kind.summary) {
        EXPECT_TRUE(convert.errors.starts_with("1 converted in 00:0")) << convert.errors;
        EXPECT_TRUE(convert.errors.ends_with("\r\n")) << convert.errors;
        EXPECT_EQ(convert.errors.size(), std::string("1 converted in 00:00\r\n").size()) << convert.errors;
    } else {
        EXPECT_EQ(convert.errors, "");
    }
}

// Sources that never reached the run, missing or without a title to name
// them from, count among the failed: the summary sums up every record.
TEST_F(ConvertCommandTest, TheSummaryCountsSourcesThatFailedBeforeTheRun) {
    const std::string good = Source("a.wav", 0.5);
    const std::string untitled = Source("b.wav", 0.5);
    const struct {
        std::vector<std::string> sources;
        std::vector<std::string> options;
        const char *summary;
    } cases[] = {
        {{good, base + "/gone.wav"}, {}, "1 converted, 1 failed in 00:0"},
        {{base + "/gone.wav"}, {}, "0 converted, 1 failed in 00:0"},
        {{untitled}, {"--naming", "title"}, "0 converted, 1 failed in 00:0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summary);
        std::vector<std::string> args = {"--settings", settingsFile, "--format", "wav", "--out", out};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.insert(args.end(), c.sources.begin(), c.sources.end());
        test::ConvertProcess convert(program, {.args = args, .terminalColumns = 80, .environment = {{"TERM", "dumb"}}});
        ASSERT_TRUE(convert.started());
        const int status = convert.Finish();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status << convert.errors;
        EXPECT_TRUE(convert.errors.starts_with(c.summary)) << convert.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TerminalKindTest,
                         ::testing::Values(TerminalKind{"Dumb", "dumb", false, true},
                                           TerminalKind{"NoTerm", "", false, true},
                                           TerminalKind{"Quiet", "xterm", true, false}),
                         [](const auto &info) { return std::string(info.param.name); });

class StopSignalTest : public ConvertCommandTest, public ::testing::WithParamInterface<int> {};

// SIGTERM and a hangup stop the run as Ctrl-C does; cleaned up, the program
// ends by the signal itself, so that a shell sees 143 or 129 and a loop
// around it ends too.
TEST_P(StopSignalTest, StopsTheRunLeavesNothingAndEndsByTheSignal) {
    const int signal = GetParam();
    const std::string held = Source("long.wav", 20.0);
    const std::string later = Source("later.wav");
    test::ConvertProcess convert(
        program, {.args = {"--settings", settingsFile, "--format", "mp3", "--out", out, "--jobs", "1", held, later},
                  .stalledSource = held});
    ASSERT_TRUE(convert.started());
    ASSERT_TRUE(convert.WaitForStall()) << "the conversion never reached the stall";
    convert.Signal(signal);
    ASSERT_TRUE(convert.ReadErrorsUntil(kStopping)) << convert.errors;
    convert.Release();
    const int status = convert.Finish();

    ASSERT_TRUE(WIFSIGNALED(status)) << status << "\n" << convert.errors;
    EXPECT_EQ(WTERMSIG(status), signal);
    EXPECT_EQ(Lines(convert.results), (std::vector<std::string>{"--\t" + later + "\tStopped before it started",
                                                                "X\t" + held + "\tStopped by the user"}));
    EXPECT_EQ(Names(out), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto &info) { return std::string(info.param == SIGTERM ? "Term" : "Hangup"); });

// The signals of a process as /proc shows them ("SigIgn", "SigCgt"): bit n-1 stands for signal n.
unsigned long long SignalMask(pid_t pid, const std::string &which) {
    const std::string status = test::ReadBytes("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find(which + ":\t");
    return at == std::string::npos ? 0 : std::stoull(status.substr(at + which.size() + 2), nullptr, 16);
}

// Started under nohup (a hangup ignored), the run goes on through a hangup.
TEST_F(ConvertCommandTest, AHangupIgnoredWhenItStartedStaysIgnored) {
    const std::string held = Source("long.wav", 20.0);
    test::ConvertProcess convert(program, {.args = {"--settings", settingsFile, "--format", "wav", "--out", out, held},
                                           .stalledSource = held,
                                           .ignoredSignals = {SIGHUP}});
    ASSERT_TRUE(convert.started());
    ASSERT_TRUE(convert.WaitForStall()) << "the conversion never reached the stall";
    const unsigned long long hangup = 1ull << (SIGHUP - 1), interrupt = 1ull << (SIGINT - 1);
    EXPECT_EQ(SignalMask(convert.pid(), "SigIgn") & hangup, hangup);
    EXPECT_EQ(SignalMask(convert.pid(), "SigCgt") & (hangup | interrupt), interrupt);
    convert.Signal(SIGHUP);
    convert.Release();
    const int status = convert.Finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << convert.errors;
    EXPECT_EQ(convert.results, "OK\t" + held + "\t" + out + "long.wav\n");
}

}  // namespace
}  // namespace sonvera
