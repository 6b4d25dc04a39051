/*
 * Turns SIGWINCH into a callback on the event-loop thread through a pipe. The handler writes one
 * byte, and a QSocketNotifier on the read end drains it and calls onResize_. The destructor
 * restores the previous handler before closing the pipe.
 */
#include "ResizeSignal.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace sonvera {
namespace {

// File scope, because the signal handler can reach nothing else; -1 marks no pipe.
int pipeEnds[2] = {-1, -1};
struct sigaction before {};

void noteResize(int) {
    // write() may change errno under whatever code the signal interrupted, so the handler restores
    // it.
    const int error = errno;
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], "w", 1);
    errno = error;
}

}  // namespace

ResizeSignal::ResizeSignal(std::function<void()> onResize) : onResize_(std::move(onResize)) {
    // When the pipe cannot be made, neither the notifier nor the handler is installed.
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        // Several resizes in a row make one call.
        char bytes[64];
        // The read end is non-blocking, so this loop drains all queued bytes and then stops.
        while (read(pipeEnds[0], bytes, sizeof bytes) > 0) {
        }
        onResize_();
    });
    struct sigaction action {};
    action.sa_handler = noteResize;
    sigemptyset(&action.sa_mask);
    // The reads and waits of the other threads go on through it.
    action.sa_flags = SA_RESTART;
    // before keeps the previous action for the destructor to restore.
    sigaction(SIGWINCH, &action, &before);
}

ResizeSignal::~ResizeSignal() {
    if (pipeEnds[0] < 0) return;
    sigaction(SIGWINCH, &before, nullptr);
    // The notifier goes before the descriptor it watches is closed.
    notifier_.reset();
    for (int &end : pipeEnds) {
        close(end);
        end = -1;
    }
}

}  // namespace sonvera
