#pragma once

#include <QString>
#include <cstdio>

namespace sonvera {

class RunController;

// The run's progress as one line: a bar, the percentage, the jobs done and the
// time left, e.g. "[#######.............]  35 %  3 of 12  01:23 left".
QString progressLineText(double fraction, int jobsDone, int jobCount, double secondsLeft);

// Keeps that line up to date on a terminal; writes nothing anywhere else, so
// that a script's log only holds the result lines.
class ProgressLine {
public:
    ProgressLine(std::FILE *stream, bool terminal);

    // The run's progress and time left as the window shows them.
    void Show(const RunController &run);
    // Takes the line away before a result line is printed, and at the end.
    void Clear();

private:
    std::FILE *stream_;
    bool terminal_;
    bool shown_ = false;
};

}  // namespace sonvera
