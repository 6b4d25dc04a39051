#include "StopSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>

namespace sonvera {
namespace {

int pipeEnds[2] = {-1, -1};
constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
// Lock-free, so the handler may set it; atomic, as it may run on any thread.
std::atomic<int> firstSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

void noteSignal(int signal) {
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(pipeEnds[1], &number, 1);
    // The next signal of this kind is not asked about.
    ::signal(signal, SIG_DFL);
}

}  // namespace

StopSignals::StopSignals(std::function<void(int)> onSignal) : onSignal_(std::move(onSignal)) {
    if (pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    notifier_ = std::make_unique<QSocketNotifier>(pipeEnds[0], QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        unsigned char number = 0;
        while (read(pipeEnds[0], &number, 1) == 1) onSignal_(number);
    });
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals) {
        // What was ignored when the program started (nohup, a background job of a script) stays ignored.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

StopSignals::~StopSignals() {
    for (int signal : kSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == noteSignal) ::signal(signal, SIG_DFL);
    }
    notifier_.reset();
    for (int &end : pipeEnds) {
        if (end >= 0) close(end);
        end = -1;
    }
}

int StopSignals::first() { return firstSignal.load(); }

void endBySignal(int signal) {
    ::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}

}  // namespace sonvera
