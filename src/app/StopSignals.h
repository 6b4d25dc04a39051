#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace sonvera {

// Turns SIGINT, SIGTERM and SIGHUP into a call on the thread that runs the
// event loop: the handler only writes to a pipe that a socket notifier
// watches. A second signal of the same kind ends the program at once, as a
// user pressing Ctrl-C twice expects. A signal ignored when the program
// started (nohup) stays ignored.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int signal)> onSignal);
    ~StopSignals();
    // The first of these signals received, 0 for none.
    static int first();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

private:
    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

// Ends the program by the signal's default action, so that its caller sees it
// (a shell's 130 for SIGINT, a loop around it stopping too).
[[noreturn]] void endBySignal(int signal);

}  // namespace sonvera
