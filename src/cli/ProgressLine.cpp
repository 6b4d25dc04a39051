/*
 * Builds the progress line's text and fits it to the terminal's width. ProgressLine throttles
 * drawing with an injected clock: Show keeps only the newest state, and a state that arrives too
 * soon stays pending. The caller waits PendingDelay() and then calls DrawPending(). Clear() must
 * precede any other text written to the stream, and Summary() ends the display with a final line.
 */
#include "ProgressLine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sonvera {
namespace {

// A negative value means unknown and yields "", which leaves the time out of the line. Minutes are
// not capped: 75.4 s gives "01:15 left", and 3700 s gives "61:40 left".
std::string TimeLeftText(double secondsLeft) {
    if (secondsLeft < 0) return {};
    const long long seconds = std::llround(secondsLeft);
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld left", seconds / 60, seconds % 60);
    return text;
}

std::string Bar(double fraction, int width) {
    // fraction is already clamped to 0..1, so filled stays within 0..width; 0.35 × 20 gives 7 '#'
    // and 13 '.'.
    const int filled = static_cast<int>(std::floor(fraction * width));
    return "[" + std::string(filled, '#') + std::string(width - filled, '.') + "]";
}

}  // namespace

QString progressLineText(double fraction, int jobsDone, int jobCount, double secondsLeft) {
    return QString::fromStdString(fittedProgressLine(fraction, jobsDone, jobCount, secondsLeft, 0));
}

std::string fittedProgressLine(double fraction, int jobsDone, int jobCount, double secondsLeft, int columns) {
    constexpr int kFullBar = 20;
    constexpr int kLeastBar = 5;
    fraction = std::clamp(fraction, 0.0, 1.0);
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d %%", static_cast<int>(std::floor(fraction * 100)));
    const std::string jobs = std::to_string(jobsDone) + " of " + std::to_string(jobCount);
    const std::string left = TimeLeftText(secondsLeft);
    std::string rest = std::string(percent) + "  " + jobs;
    if (!left.empty()) rest += "  " + left;
    // Unknown width: the full 20-wide bar.
    if (columns <= 0) return Bar(fraction, kFullBar) + " " + rest;

    const int room = columns - 1;
    // The 3 is the two brackets and the space. Worked: rest " 35 %  3 of 12  01:23 left" is 26
    // characters; at 40 columns room is 39, so bar = 39 − 26 − 3 = 10.
    const int bar = std::min(kFullBar, room - static_cast<int>(rest.size()) - 3);
    if (bar >= kLeastBar) return Bar(fraction, bar) + " " + rest;
    std::string percentOnly = percent;
    // Without a bar before it, the padding that right-aligns the percentage is dropped: " 35 %"
    // becomes "35 %".
    percentOnly.erase(0, percentOnly.find_first_not_of(' '));
    for (const std::string &shorter :
         {percentOnly + "  " + jobs + (left.empty() ? "" : "  " + left), percentOnly + "  " + jobs, percentOnly})
        if (static_cast<int>(shorter.size()) <= room) return shorter;
    // Not even the percentage fits; an empty line is drawn.
    return {};
}

ProgressDisplay progressDisplayFor(bool terminal, bool quiet, const char *term) {
    if (!terminal || quiet) return ProgressDisplay::Nothing;
    if (!term || !*term || std::strcmp(term, "dumb") == 0) return ProgressDisplay::SummaryOnly;
    return ProgressDisplay::LineAndSummary;
}

ProgressLine::ProgressLine(std::FILE *stream, ProgressDisplay display, std::function<int()> columns, Clock clock)
    : stream_(stream), display_(display), columns_(std::move(columns)), clock_(std::move(clock)) {}

void ProgressLine::Show(const ProgressState &state) {
    if (display_ != ProgressDisplay::LineAndSummary) return;
    state_ = state;
    pending_ = true;
    // The first state draws at once. Later ones draw at most every kRedrawInterval; otherwise they
    // wait as pending.
    if (!shown_ || clock_() - drawn_ >= kRedrawInterval) Draw();
}

std::optional<std::chrono::steady_clock::duration> ProgressLine::PendingDelay() const {
    if (!pending_) return std::nullopt;
    // Zero when the interval has already passed, so the caller draws without waiting.
    return std::max<std::chrono::steady_clock::duration>(kRedrawInterval - (clock_() - drawn_),
                                                         std::chrono::steady_clock::duration::zero());
}

void ProgressLine::DrawPending() {
    if (pending_ && clock_() - drawn_ >= kRedrawInterval) Draw();
}

void ProgressLine::Redraw() {
    // A line that is not on screen is not brought back by a resize.
    if (!shown_) return;
    pending_ = true;
    DrawPending();
}

void ProgressLine::Draw() {
    const std::string text = fittedProgressLine(state_.fraction, state_.jobsDone, state_.jobCount, state_.secondsLeft,
                                                columns_ ? columns_() : 0);
    // "\r" returns to column 0 and "\033[K" erases to the end of the line, so a shorter text
    // leaves no tail of the old one.
    std::fprintf(stream_, "\r\033[K%s", text.c_str());
    std::fflush(stream_);
    shown_ = true;
    pending_ = false;
    drawn_ = clock_();
}

void ProgressLine::Clear() {
    if (!shown_) return;
    std::fputs("\r\033[K", stream_);
    std::fflush(stream_);
    shown_ = false;
}

void ProgressLine::Summary(const std::string &text) {
    if (display_ == ProgressDisplay::Nothing) return;
    Clear();
    // Drops any waiting state, so a DrawPending() after the summary draws nothing.
    pending_ = false;
    std::fprintf(stream_, "%s\n", text.c_str());
    std::fflush(stream_);
}

}  // namespace sonvera
