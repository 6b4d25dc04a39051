#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace sonvera {

// Turns SIGINT, SIGTERM and SIGHUP into a call on the thread that runs the
// event loop: the handler only writes to a pipe that a socket notifier
// watches. A second signal of the same kind ends the program at once, as a
// user pressing Ctrl-C twice expects.
class StopSignals {
public:
    explicit StopSignals(std::function<void(int signal)> onSignal);
    ~StopSignals();
    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

private:
    std::function<void(int)> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace sonvera
