#pragma once

#include <QString>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace sonvera {

// The run's progress as one line: a bar, the percentage, the jobs done and the
// time left, e.g. "[#######.............]  35 %  3 of 12  01:23 left".
QString progressLineText(double fraction, int jobsDone, int jobCount, double secondsLeft);

// That line fitted to a terminal of this many columns, leaving the last one
// free so that the terminal never wraps it: the bar shrinks, then goes, then
// the time left, then the jobs; columns <= 0 (unknown) leave it whole.
std::string fittedProgressLine(double fraction, int jobsDone, int jobCount, double secondsLeft, int columns);

struct ProgressState {
    double fraction = 0;
    int jobsDone = 0;
    int jobCount = 0;
    double secondsLeft = -1;
};

// What standard error shows of a run.
enum class ProgressDisplay {
    Nothing,         // --quiet, or not a terminal: the result lines say it all
    SummaryOnly,     // a terminal that takes no cursor moves (TERM unset or "dumb")
    LineAndSummary,  // the progress line while the run goes, then the summary
};
ProgressDisplay progressDisplayFor(bool terminal, bool quiet, const char *term);

// Keeps the progress line up to date on a terminal: a line on the screen is
// redrawn at most every kRedrawInterval, and a newer state that had to wait is
// drawn by DrawPending() once the interval has passed.
class ProgressLine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    static constexpr std::chrono::milliseconds kRedrawInterval{100};

    // columns: the terminal's width now (0 when unknown), asked at each draw so that a resize shows at the next.
    ProgressLine(std::FILE *stream, ProgressDisplay display, std::function<int()> columns,
                 Clock clock = std::chrono::steady_clock::now);

    void Show(const ProgressState &state);
    // How long until a waiting state may be drawn; none when nothing waits.
    std::optional<std::chrono::steady_clock::duration> PendingDelay() const;
    void DrawPending();
    // Draws the line again at the terminal's new width, as soon as the interval allows.
    void Redraw();
    // Takes the line away before other text goes to its terminal, and at the end.
    void Clear();
    // The line "11 converted, 1 failed in 00:32", in place of the progress line.
    void Summary(const std::string &text);

private:
    void Draw();

    std::FILE *stream_;
    ProgressDisplay display_;
    std::function<int()> columns_;
    Clock clock_;
    ProgressState state_;
    bool shown_ = false;
    bool pending_ = false;
    std::chrono::steady_clock::time_point drawn_;
};

}  // namespace sonvera
