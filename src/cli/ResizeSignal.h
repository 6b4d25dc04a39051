#pragma once

#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace sonvera {

// Calls back on the thread that runs the event loop each time the terminal
// is resized (SIGWINCH); the handler only writes to a pipe that a socket
// notifier watches.
class ResizeSignal {
public:
    explicit ResizeSignal(std::function<void()> onResize);
    ~ResizeSignal();
    ResizeSignal(const ResizeSignal &) = delete;
    ResizeSignal &operator=(const ResizeSignal &) = delete;

private:
    std::function<void()> onResize_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace sonvera
