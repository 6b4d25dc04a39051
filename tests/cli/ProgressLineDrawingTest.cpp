// The progress line as a terminal gets it: how often it is drawn, how it fits
// the terminal's width, and what standard error shows at all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/ProgressLine.h"

namespace sonvera {
namespace {

using namespace std::chrono_literals;

// One terminal width and the exact line fittedProgressLine should give at it.
struct Fitting {
    int columns;
    std::string line;
};

// The full line for 35.5 %, 3 of 12 jobs and 83 seconds is 49 characters. As the width falls, the
// bar shrinks one cell at a time (20 cells at 50 columns, 19 at 49, 10 at 40, 5 at 35) and is then
// dropped whole, although four cells would still fit at 34. After the bar go the time left, then
// the job count, and at 4 columns even "35 %".
TEST(FittedProgressLine, LeavesOutWhatTheWidthCannotHoldAndNeverTakesTheLastColumn) {
    // clang-format off
    const Fitting cases[] = {
        {0,   "[#######.............]  35 %  3 of 12  01:23 left"},  // width unknown
        {80,  "[#######.............]  35 %  3 of 12  01:23 left"},
        {50,  "[#######.............]  35 %  3 of 12  01:23 left"},  // 49 characters
        {49,  "[######.............]  35 %  3 of 12  01:23 left"},
        {40,  "[###.......]  35 %  3 of 12  01:23 left"},
        {35,  "[#....]  35 %  3 of 12  01:23 left"},
        {34,  "35 %  3 of 12  01:23 left"},
        {25,  "35 %  3 of 12"},
        {14,  "35 %  3 of 12"},
        {13,  "35 %"},
        {5,   "35 %"},
        {4,   ""},
    };
    // clang-format on
    for (const Fitting &c : cases) {
        // The fraction 0.355 shows as 35 %, not 36. The bar fills 7 of 20 cells (7.1), 6 of 19
        // (6.745) and 3 of 10, always rounding down. 83 seconds shows as 01:23.
        const std::string line = fittedProgressLine(0.355, 3, 12, 83, c.columns);
        EXPECT_EQ(line, c.line) << c.columns << " columns";
        // Zero means the width is unknown; the whole line comes back and there is no limit to
        // check.
        if (c.columns > 0) {
            // The check is strictly less than, so a line at 50 columns may hold at most 49
            // characters.
            EXPECT_LT(static_cast<int>(line.size()), c.columns) << c.columns << " columns";
        }
    }
    // Before the time left is known there is none to leave out.
    EXPECT_EQ(fittedProgressLine(1.0, 12, 12, -1, 30), "[###########] 100 %  12 of 12");
    // A five-cell bar would need 23 characters here, more than 20 columns allow. "100 %" takes one
    // space less before it than "35 %".
    EXPECT_EQ(fittedProgressLine(1.0, 12, 12, -1, 20), "100 %  12 of 12");
}

// The first flag is whether the output is a terminal; the second, when set, silences even a
// terminal. The string is the terminal type, where "dumb", empty or null leaves only the summary.
TEST(ProgressDisplay, OnlyATerminalShowsAnythingAndOnlyOneThatTakesCursorMovesShowsTheLine) {
    EXPECT_EQ(progressDisplayFor(true, false, "xterm-256color"), ProgressDisplay::LineAndSummary);
    EXPECT_EQ(progressDisplayFor(true, false, "dumb"), ProgressDisplay::SummaryOnly);
    EXPECT_EQ(progressDisplayFor(true, false, ""), ProgressDisplay::SummaryOnly);
    EXPECT_EQ(progressDisplayFor(true, false, nullptr), ProgressDisplay::SummaryOnly);
    EXPECT_EQ(progressDisplayFor(true, true, "xterm"), ProgressDisplay::Nothing);
    EXPECT_EQ(progressDisplayFor(false, false, "xterm"), ProgressDisplay::Nothing);
}

// A progress line writing into memory, on a clock the test moves.
class DrawnLine : public ::testing::Test {
protected:
    // open_memstream keeps buffer and size describing everything written, updated on each flush.
    void SetUp() override {
        stream = open_memstream(&buffer, &size);
        ASSERT_NE(stream, nullptr);
    }
    // The stream owns the buffer until fclose, so free must come after it.
    void TearDown() override {
        std::fclose(stream);
        std::free(buffer);
    }
    // Width and time are read through these lambdas on each call, so a test steers the line by
    // assigning columns and now.
    ProgressLine Line(ProgressDisplay display) {
        return ProgressLine(
            stream, display, [this] { return columns; }, [this] { return now; });
    }
    // What was written so far.
    std::string Written() {
        // Without the flush, buffer and size may lag behind the latest writes.
        std::fflush(stream);
        return std::string(buffer, size);
    }
    // The texts drawn, in order.
    std::vector<std::string> Draws() {
        // Splits the output at each carriage return plus erase-line mark. The text up to the next
        // mark is one draw, and an empty piece, as a clear leaves, is skipped. For the last mark
        // next is npos, and substr clamps that huge length to the rest of the text.
        std::vector<std::string> draws;
        const std::string text = Written();
        const std::string mark = "\r\033[K";
        for (auto at = text.find(mark); at != std::string::npos;) {
            const auto next = text.find(mark, at + mark.size());
            const std::string draw = text.substr(at + mark.size(), next - at - mark.size());
            if (!draw.empty()) draws.push_back(draw);
            at = next;
        }
        return draws;
    }
    // No job done of one and the time left unknown (-1), in the order fittedProgressLine takes
    // them.
    static ProgressState State(int percent) { return {percent / 100.0, 0, 1, -1}; }

    char *buffer = nullptr;
    std::size_t size = 0;
    std::FILE *stream = nullptr;
    // Starts at the clock's zero point and moves only when a test adds to it.
    std::chrono::steady_clock::time_point now{};
    int columns = 60;
};

// A hundred reports 10 ms apart span 990 ms. At most ten draws a second, the first at 0 ms, gives
// the 9 to 11 bounds.
TEST_F(DrawnLine, ReportsComingFastAreDrawnAtMostTenTimesASecondTheLatestOneLast) {
    ProgressLine line = Line(ProgressDisplay::LineAndSummary);
    // A hundred reports a second for a second.
    for (int percent = 0; percent < 100; ++percent) {
        if (percent > 0) now += 10ms;
        line.Show(State(percent));
    }
    std::vector<std::string> draws = Draws();
    EXPECT_GE(draws.size(), 9u);
    EXPECT_LE(draws.size(), 11u);
    EXPECT_EQ(draws.front(), fittedProgressLine(0, 0, 1, -1, 60)) << "the first report is drawn at once";
    // The last report waits for its turn, and nothing is drawn before it comes.
    ASSERT_TRUE(line.PendingDelay());
    EXPECT_LE(*line.PendingDelay(), ProgressLine::kRedrawInterval);
    // This call comes before the delay has passed; the count taken next is the baseline for the
    // one draw expected afterwards.
    line.DrawPending();
    const auto before = Draws().size();
    // Advancing by exactly the reported delay is enough for the waiting 99 % state to be drawn.
    now += *line.PendingDelay();
    line.DrawPending();
    draws = Draws();
    ASSERT_EQ(draws.size(), before + 1);
    EXPECT_EQ(draws.back(), fittedProgressLine(0.99, 0, 1, -1, 60));
    EXPECT_FALSE(line.PendingDelay());
    line.DrawPending();
    EXPECT_EQ(Draws().size(), before + 1) << "a state is drawn once";
}

// The second report comes only 1 ms after Clear but is drawn at once. The clear's own empty piece
// is not counted as a draw.
TEST_F(DrawnLine, ALineTakenAwayComesBackAtTheNextReport) {
    ProgressLine line = Line(ProgressDisplay::LineAndSummary);
    line.Show(State(10));
    line.Clear();
    now += 1ms;
    line.Show(State(20));
    EXPECT_EQ(Draws(),
              (std::vector<std::string>{fittedProgressLine(0.1, 0, 1, -1, 60), fittedProgressLine(0.2, 0, 1, -1, 60)}));
}

// Redraw before any Show writes nothing. After the width change, 50 ms into the interval, Redraw
// only schedules, and the 40-column draw appears once the pending delay passes.
TEST_F(DrawnLine, AResizedTerminalGetsTheLineAtItsNewWidthOnceTheIntervalAllows) {
    ProgressLine line = Line(ProgressDisplay::LineAndSummary);
    line.Redraw();
    EXPECT_EQ(Written(), "") << "no line yet, none to draw again";
    const ProgressState state{0.355, 3, 12, 83};
    line.Show(state);
    columns = 40;
    now += 50ms;
    line.Redraw();
    EXPECT_EQ(Draws().size(), 1u);
    ASSERT_TRUE(line.PendingDelay());
    now += *line.PendingDelay();
    line.DrawPending();
    EXPECT_EQ(Draws(), (std::vector<std::string>{fittedProgressLine(0.355, 3, 12, 83, 60),
                                                 fittedProgressLine(0.355, 3, 12, 83, 40)}));
    // A whole second later no interval stands in the way, so the missing draw comes from Clear
    // alone.
    now += 1s;
    line.Clear();
    line.Redraw();
    EXPECT_EQ(Draws().size(), 2u) << "a line taken away stays away";
}

// Summary uses the same erase mark and then writes its text with a newline, taking over the row
// the line used.
TEST_F(DrawnLine, TheSummaryReplacesTheLineOnItsOwnLine) {
    columns = 30;
    ProgressLine line = Line(ProgressDisplay::LineAndSummary);
    line.Show(State(50));
    line.Summary("2 converted in 00:03");
    EXPECT_EQ(Written(), "\r\033[K" + fittedProgressLine(0.5, 0, 1, -1, 30) + "\r\033[K2 converted in 00:03\n");
}

// Both lines share the fixture's stream, so the last check shows the Nothing line added no bytes.
// In SummaryOnly mode, Show and Clear write nothing and schedule nothing.
TEST_F(DrawnLine, WithoutCursorMovesOnlyTheSummaryIsWrittenAndQuietWritesNothing) {
    ProgressLine summaryOnly = Line(ProgressDisplay::SummaryOnly);
    summaryOnly.Show(State(50));
    summaryOnly.Clear();
    summaryOnly.Summary("1 converted in 00:01");
    EXPECT_FALSE(summaryOnly.PendingDelay());
    EXPECT_EQ(Written(), "1 converted in 00:01\n");
    ProgressLine nothing = Line(ProgressDisplay::Nothing);
    nothing.Show(State(50));
    nothing.Summary("1 converted in 00:01");
    EXPECT_EQ(Written(), "1 converted in 00:01\n");
}

}  // namespace
}  // namespace sonvera
